// How the legal state is worked out: from what the setup response says of the two documents,
// the terms version the user skipped, and whether a registered tracker still awaits consent.
#pragma once

#include "libs/backend/Interface/SetupResponse.hpp"
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/legal/Interface/TorvLegal.hpp"

#include <optional>
#include <string>

namespace torvlegal {

// What the legal state reads of a setup response.
struct SetupFacts {
    kestrin::KestrinModels::SpecialSettings specialSettings;
    kestrin::KestrinModels::User user;
    kestrin::KestrinModels::LegalNotifications legalNotifications;
    // The settings' "__terms_of_service_update_message__" when it is text.
    std::optional<std::string> rawUpdateMessage;
};

inline constexpr const char* updateMessageSettingsKey = "__terms_of_service_update_message__";

template <class AppSettings>
SetupFacts setupFacts(const kestrin::SetupResponse<AppSettings>& response) {
    std::optional<std::string> message;
    try {
        message = response.settings.template value<std::string>(updateMessageSettingsKey);
    } catch (const std::exception&) {
        // Not text: no update message.
    }
    return SetupFacts{response.settings.specialSettings, response.user, response.legalNotifications,
                      std::move(message)};
}

// True while no acceptance ran in this session and a tracker's consent is undefined.
bool consentFlag(const TrackingConsentInternalState& consentState);

// The terms are due when the accepted version is not the current one, the backend asks, and the
// user did not skip the current version; the privacy notice when its versions differ and the
// backend asks, or when the consent flag is set.
TorvLegal::State
computeLegalState(const SetupFacts& facts,
                  const std::optional<std::string>& lastSkippedTermsOfServiceVersion,
                  bool consentFlag);

} // namespace torvlegal
