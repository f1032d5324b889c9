// The legal client: terms-of-service and privacy-notice acceptance, the legal flow, and the
// tracking-consent client. A record of function objects, copied freely and callable from any
// thread.
#pragma once

#include "libs/diagnostics/UnimplementedCall.hpp"
#include "libs/legal/Interface/InAppTrackingConfiguration.hpp"
#include "libs/legal/Interface/LegalAcceptanceConfiguration.hpp"
#include "libs/legal/Interface/LegalAcceptanceNavigation.hpp"
#include "libs/legal/Interface/TrackingConsentClient.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/TimeZone.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <optional>
#include <string>

namespace torvlegal {

struct TorvLegal {
    struct TermsOfService {
        sys::URL url;
        std::string version;
        // None: the user never accepted a version.
        std::optional<std::string> lastAcceptedVersion;
        // None when the backend's date does not read as an ISO 8601 date and time.
        std::optional<sys::Date> effectiveDate;
        bool shouldAcceptNewVersion = false;
        // A template for the update screen whose "%@" receives the effective date.
        std::optional<std::string> rawUpdateMessage;

        // The raw message with the effective date in the long date style of the user's locale
        // (an empty text when there is no date); none without a raw message.
        std::optional<std::string> updateMessage() const;
        std::optional<std::string> updateMessage(const sys::Locale& locale,
                                                 const sys::TimeZone& timeZone) const;

        friend bool operator==(const TermsOfService&, const TermsOfService&) = default;
    };

    struct PrivacyNotice {
        sys::URL url;
        std::string version;
        std::optional<std::string> lastAcknowledgedVersion;
        bool shouldAcknowledgeNewVersion = false;

        friend bool operator==(const PrivacyNotice&, const PrivacyNotice&) = default;
    };

    struct State {
        TermsOfService termsOfService;
        PrivacyNotice privacyNotice;

        friend bool operator==(const State&, const State&) = default;
    };

    using CachedState = std::function<std::optional<State>()>;
    // The three backend acceptances: complete when the backend confirmed, else throw.
    using Acceptance = std::function<sys::Task<>()>;
    // Throws when the skip cannot be recorded.
    using SkipTermsOfServiceUpdate = std::function<void()>;
    using StateStream = std::function<sys::AsyncStream<State>()>;
    using ShowLegalFlowIfNeeded =
        std::function<sys::Task<>(LegalAcceptanceNavigation, LegalAcceptanceConfiguration,
                                  std::optional<InAppTrackingConfiguration>)>;

    TorvLegal(CachedState cachedState, Acceptance firstLegalAcceptance,
              SkipTermsOfServiceUpdate skipTermsOfServiceUpdate, StateStream stateStream,
              Acceptance updatePrivacyNotice, Acceptance updateTermsOfService,
              ShowLegalFlowIfNeeded showLegalFlowIfNeeded, TrackingConsentClient trackingConsent)
        : _cachedState(std::move(cachedState))
        , _firstLegalAcceptance(std::move(firstLegalAcceptance))
        , _skipTermsOfServiceUpdate(std::move(skipTermsOfServiceUpdate))
        , _stateStream(std::move(stateStream))
        , _updateTermsOfService(std::move(updateTermsOfService))
        , _updatePrivacyNotice(std::move(updatePrivacyNotice))
        , _showLegalFlowIfNeeded(std::move(showLegalFlowIfNeeded))
        , trackingConsent(std::move(trackingConsent)) {}

    // None while no setup response has been received.
    std::optional<State> cachedState() const { return _cachedState(); }
    sys::Task<> firstLegalAcceptance() const { return _firstLegalAcceptance(); }
    void skipTermsOfServiceUpdate() const { _skipTermsOfServiceUpdate(); }
    // A new stream of every later state; each reader takes its own.
    sys::AsyncStream<State> stateStream() const { return _stateStream(); }
    sys::Task<> updateTermsOfService() const { return _updateTermsOfService(); }
    sys::Task<> updatePrivacyNotice() const { return _updatePrivacyNotice(); }
    // Runs the legal flow (and the consent set-up when given); never throws.
    sys::Task<>
    showLegalFlowIfNeeded(LegalAcceptanceNavigation navigation,
                          LegalAcceptanceConfiguration configuration,
                          std::optional<InAppTrackingConfiguration> inAppTracking) const {
        return _showLegalFlowIfNeeded(std::move(navigation), std::move(configuration),
                                      std::move(inAppTracking));
    }

    // The inert client: no state, a stream that never yields nor ends, acceptances that succeed
    // at once, a flow that shows nothing, and the inert consent client. One shared value.
    static const TorvLegal& noop();
    // Each operation left out reports "TorvLegal.<operation>" and then does nothing (no state, an
    // ended stream); its consent client is the failing one.
    static TorvLegal
    failing(std::optional<CachedState> cachedState = std::nullopt,
            std::optional<Acceptance> firstLegalAcceptance = std::nullopt,
            std::optional<SkipTermsOfServiceUpdate> skipTermsOfServiceUpdate = std::nullopt,
            std::optional<StateStream> stateStream = std::nullopt,
            std::optional<Acceptance> updatePrivacyNotice = std::nullopt,
            std::optional<Acceptance> updateTermsOfService = std::nullopt,
            std::optional<ShowLegalFlowIfNeeded> showLegalFlowIfNeeded = std::nullopt,
            std::optional<TrackingConsentClient> trackingConsent = std::nullopt,
            lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);

    CachedState _cachedState;
    Acceptance _firstLegalAcceptance;
    SkipTermsOfServiceUpdate _skipTermsOfServiceUpdate;
    StateStream _stateStream;
    Acceptance _updateTermsOfService;
    Acceptance _updatePrivacyNotice;
    ShowLegalFlowIfNeeded _showLegalFlowIfNeeded;
    TrackingConsentClient trackingConsent;
};

// Serves only to find the folder that holds the legal module's resources.
class BundleFinder {};

} // namespace torvlegal
