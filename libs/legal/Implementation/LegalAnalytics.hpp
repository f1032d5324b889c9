// The analytics vocabulary of the legal screen and of the privacy settings: screen events sent
// to the analytics and diagnostics clients, and the "privacy_settings" user property.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "system/foundation/URL.hpp"

#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <variant>

namespace torvlegal {

namespace LegalAcceptanceClient {
struct Shown {
    Kind kind;
};
struct Accepted {
    Kind kind;
};
struct Error {
    std::string error;
};
struct Dismissed {};
using Event = std::variant<Shown, Accepted, Error, Dismissed>;
} // namespace LegalAcceptanceClient

// Sends the event as a user action of `vesko` and as a diagnostic event of `lurkwell` (the
// screen's "legal" client): "legal_screen_displayed", "legal_screen_accepted" (with the kind's
// version keys), "legal_screen_error" ("error_code", severity error), "legal_screen_dismissed".
void trackLegalEvent(const LegalAcceptanceClient::Event& event, const vesko::VeskoWitness& vesko,
                     const lurkwell::Lurkwell& lurkwell,
                     std::source_location location = std::source_location::current());

// Tracker id to consent.
using ConsentMap = std::map<std::string, bool>;

vesko::VeskoValueMap privacySettingsAnalyticsValues(const ConsentMap& consents);
// "privacy_settings_updated" with "privacy_settings" and, when known, "privacy_policy_url".
void trackPrivacySettingsUpdated(const vesko::VeskoWitness& vesko, const ConsentMap& consents,
                                 const std::optional<sys::URL>& privacyPolicyURL);
// The user property "privacy_settings" when it is a dictionary; else an empty one.
vesko::VeskoValueMap storedPrivacySettingsUserProperty(const vesko::VeskoWitness& vesko);
// Switches the maker's own analytics off and remembers "analytics.torv": false.
void disableFirstPartyAnalytics(const vesko::VeskoWitness& vesko);

inline constexpr const char* firstPartyAnalyticsTrackerID = "analytics.torv";

} // namespace torvlegal
