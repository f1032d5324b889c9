#include "libs/legal/Implementation/LegalState.hpp"

#include "system/foundation/DateStyle.hpp"

namespace torvlegal {
namespace {

// The backend's document URLs are checked when the setup response is decoded; a placeholder
// stands for one that is not a URL all the same.
sys::URL documentURL(const std::string& text) {
    if (auto url = sys::URL::fromString(text)) {
        return *url;
    }
    return *sys::URL::fromString("about:blank");
}

bool termsDue(const SetupFacts& facts, const std::optional<std::string>& skipped) {
    const std::string& current = facts.specialSettings.tosVersion;
    if (facts.user.termsOfService.lastAcceptedVersion == current) {
        return false;
    }
    if (!facts.legalNotifications.shouldNotifyTermsOfService) {
        return false;
    }
    return skipped != current;
}

bool privacyNoticeDue(const SetupFacts& facts, bool consentFlag) {
    const bool backendAsks =
        facts.user.privacyNotice.lastAcknowledgedVersion != facts.specialSettings.pnVersion &&
        facts.legalNotifications.shouldNotifyPrivacyPolicy;
    return backendAsks || consentFlag;
}

} // namespace

bool consentFlag(const TrackingConsentInternalState& consentState) {
    return !consentState.hasShownPPAckInCurrentSession &&
           hasUndefinedConsent(consentState.trackers);
}

TorvLegal::State
computeLegalState(const SetupFacts& facts,
                  const std::optional<std::string>& lastSkippedTermsOfServiceVersion,
                  bool consentFlag) {
    const auto& special = facts.specialSettings;
    return TorvLegal::State{
        TorvLegal::TermsOfService{documentURL(special.tosURL), special.tosVersion,
                                  facts.user.termsOfService.lastAcceptedVersion,
                                  sys::iso8601InternetDateTime(special.tosEffectiveDateString),
                                  termsDue(facts, lastSkippedTermsOfServiceVersion),
                                  facts.rawUpdateMessage},
        TorvLegal::PrivacyNotice{documentURL(special.pnURL), special.pnVersion,
                                 facts.user.privacyNotice.lastAcknowledgedVersion,
                                 privacyNoticeDue(facts, consentFlag)},
    };
}

} // namespace torvlegal
