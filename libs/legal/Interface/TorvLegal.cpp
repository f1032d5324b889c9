/*
 * Builds the update text for the terms of service and two stand-alone forms of the legal client,
 * one inert and one that reports its use. Both forms fill the same constructor with small lambdas,
 * and the client's methods merely forward to them. They differ in their state stream: a reader of
 * the inert client's stream keeps waiting, while a reader of the reporting client's stream
 * finishes at once.
 */
#include "libs/legal/Interface/TorvLegal.hpp"

#include "system/foundation/DateStyle.hpp"
#include "system/foundation/StringFormat.hpp"

#include <array>

namespace torvlegal {
namespace {

sys::Task<> done() {
    co_return;
}

// A stream whose producer is dropped at once: it never yields and never ends by itself.
sys::AsyncStream<TorvLegal::State> silentStream() {
    return sys::AsyncStream<TorvLegal::State>::make().first;
}

sys::AsyncStream<TorvLegal::State> endedStream() {
    auto [stream, continuation] = sys::AsyncStream<TorvLegal::State>::make();
    // Finishing before the stream is handed out means a reader's loop ends without a value. The
    // explicit move on return is needed because a structured binding is not moved implicitly.
    continuation.finish();
    return std::move(stream);
}

} // namespace

std::optional<std::string> TorvLegal::TermsOfService::updateMessage() const {
    return updateMessage(sys::Locale::current(), sys::TimeZone::current());
}

std::optional<std::string>
TorvLegal::TermsOfService::updateMessage(const sys::Locale& locale,
                                         const sys::TimeZone& timeZone) const {
    if (!rawUpdateMessage) {
        return std::nullopt;
    }
    // The argument is passed even without a date, so the template's placeholder is still filled:
    // "Effective %@" then gives "Effective " with nothing after it. The time zone matters because
    // one instant can fall on different calendar days.
    const std::array arguments{sys::FormatArgument::object(
        effectiveDate ? sys::longDateString(*effectiveDate, locale, timeZone) : std::string())};
    return sys::formatString(*rawUpdateMessage, locale, arguments);
}

const TorvLegal& TorvLegal::noop() {
    // The arguments go by position, and several share a type: the fifth is the privacy notice and
    // the sixth the terms of service, the reverse of the member order. Swapping them would still
    // compile.
    static const TorvLegal client([] { return std::optional<State>(); }, [] { return done(); },
                                  [] {}, [] { return silentStream(); }, [] { return done(); },
                                  [] { return done(); },
                                  [](LegalAcceptanceNavigation, LegalAcceptanceConfiguration,
                                     std::optional<InAppTrackingConfiguration>) { return done(); },
                                  TrackingConsentClient::noop());
    return client;
}

TorvLegal TorvLegal::failing(std::optional<CachedState> cachedState,
                             std::optional<Acceptance> firstLegalAcceptance,
                             std::optional<SkipTermsOfServiceUpdate> skipTermsOfServiceUpdate,
                             std::optional<StateStream> stateStream,
                             std::optional<Acceptance> updatePrivacyNotice,
                             std::optional<Acceptance> updateTermsOfService,
                             std::optional<ShowLegalFlowIfNeeded> showLegalFlowIfNeeded,
                             std::optional<TrackingConsentClient> trackingConsent,
                             lurkwell::IssueReporter report) {
    // Makes the default for the three acceptances, which differ only in the reported name. The
    // name is kept as a bare pointer, so it must outlive the client; the string literals passed
    // below do.
    const auto acceptance = [report](const char* name) -> Acceptance {
        return [report, name] {
            // Runs when the operation is called, not when its task is awaited:
            // "updatePrivacyNotice" is reported as "TorvLegal.updatePrivacyNotice" before the
            // finished task is returned.
            report(std::string("TorvLegal.") + name);
            return done();
        };
    };
    // value_or builds each default even when a replacement was given, which is harmless because
    // building a lambda reports nothing. The consent client's default gets the same reporter.
    return TorvLegal(cachedState.value_or([report] {
        report("TorvLegal.cachedState");
        return std::optional<State>();
    }),
                     firstLegalAcceptance.value_or(acceptance("firstLegalAcceptance")),
                     skipTermsOfServiceUpdate.value_or(
                         [report] { report("TorvLegal.skipTermsOfServiceUpdate"); }),
                     stateStream.value_or([report] {
                         report("TorvLegal.stateStream");
                         return endedStream();
                     }),
                     updatePrivacyNotice.value_or(acceptance("updatePrivacyNotice")),
                     updateTermsOfService.value_or(acceptance("updateTermsOfService")),
                     showLegalFlowIfNeeded.value_or(
                         [report](LegalAcceptanceNavigation, LegalAcceptanceConfiguration,
                                  std::optional<InAppTrackingConfiguration>) {
                             report("TorvLegal.showLegalFlowIfNeeded");
                             return done();
                         }),
                     trackingConsent.value_or(TrackingConsentClient::failing(
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, report)));
}

} // namespace torvlegal
