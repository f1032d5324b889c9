/*
 * Translates legal screen events and privacy choices into the names and JSON values the analytics
 * clients take. A screen event is first turned into a name, a severity and text details, and then
 * goes to both the analytics and the diagnostics client with the same content. Privacy choices
 * travel as one object of tracker ids and booleans, which is sent with an event or stored as a
 * user property. Switching off first-party analytics reads that stored object back and merges into
 * it.
 */
#include "libs/legal/Implementation/LegalAnalytics.hpp"

namespace torvlegal {
namespace {

using namespace LegalAcceptanceClient;

// The name is not owned, so it must point to text that outlives the event, as the string literals
// in named() do.
struct NamedEvent {
    const char* name;
    lurkwell::DebugEvent::Severity severity;
    std::map<std::string, std::string> info;
};

std::map<std::string, std::string> kindInfo(const Kind& kind) {
    std::map<std::string, std::string> info;
    for (auto& [key, version] : versionKeys(kind)) {
        // The strings are moved out of the temporary list; should a key occur twice, the first
        // version is kept.
        info.emplace(std::move(key), std::move(version));
    }
    return info;
}

NamedEvent named(const Event& event) {
    using Severity = lurkwell::DebugEvent::Severity;
    if (const auto* shown = std::get_if<Shown>(&event)) {
        return {"legal_screen_displayed", Severity::info, kindInfo(shown->kind)};
    }
    if (const auto* accepted = std::get_if<Accepted>(&event)) {
        return {"legal_screen_accepted", Severity::info, kindInfo(accepted->kind)};
    }
    if (const auto* error = std::get_if<Error>(&event)) {
        return {"legal_screen_error", Severity::error, {{"error_code", error->error}}};
    }
    // Reached when none of the tests above match, which leaves Dismissed. A new alternative of
    // Event needs its own branch above, or it would be reported as a dismissal.
    return {"legal_screen_dismissed", Severity::info, {}};
}

tamblin::JSONValue::Object textValues(const std::map<std::string, std::string>& info) {
    tamblin::JSONValue::Object values;
    for (const auto& [key, text] : info) {
        values.emplace(key, tamblin::JSONValue::string(text));
    }
    return values;
}

} // namespace

// The default argument is evaluated at the call, so the diagnostic event carries the caller's
// file, function and line. A wrapper around this function has to pass its own caller's location
// on.
void trackLegalEvent(const Event& event, const vesko::VeskoWitness& vesko,
                     const lurkwell::Lurkwell& lurkwell, std::source_location location) {
    // The qualified call is needed because the local variable hides the function of the same name.
    const NamedEvent named = torvlegal::named(event);
    const tamblin::JSONValue::Object info = textValues(named.info);
    vesko._trackUserAction(named.name, info);
    lurkwell.track(
        lurkwell::DebugEvent(named.severity, {named.name}, std::nullopt, std::nullopt, info),
        location.file_name(), location.function_name(), location.line());
}

vesko::VeskoValueMap privacySettingsAnalyticsValues(const ConsentMap& consents) {
    vesko::VeskoValueMap values;
    for (const auto& [id, accepted] : consents) {
        values.emplace(id, tamblin::JSONValue::bool_(accepted));
    }
    return values;
}

void trackPrivacySettingsUpdated(const vesko::VeskoWitness& vesko, const ConsentMap& consents,
                                 const std::optional<sys::URL>& privacyPolicyURL) {
    vesko::VeskoValueMap info{
        {"privacy_settings", tamblin::JSONValue::object(privacySettingsAnalyticsValues(consents))}};
    if (privacyPolicyURL) {
        info.emplace("privacy_policy_url",
                     tamblin::JSONValue::string(privacyPolicyURL->absoluteString()));
    }
    vesko._trackUserAction("privacy_settings_updated", info);
}

vesko::VeskoValueMap storedPrivacySettingsUserProperty(const vesko::VeskoWitness& vesko) {
    const vesko::VeskoValueMap userInfo = vesko.userInfoVeskoValue();
    const auto found = userInfo.find("privacy_settings");
    if (found == userInfo.end()) {
        return {};
    }
    // The stored value may be of another JSON type, in which case the pointer is null and the
    // result is empty.
    const auto* settings = std::get_if<tamblin::JSONValue::Object>(&found->second.payload());
    return settings ? *settings : vesko::VeskoValueMap{};
}

void disableFirstPartyAnalytics(const vesko::VeskoWitness& vesko) {
    vesko._setAnalyticsTrackingConsent(false);
    vesko._trackUserAction("first_party_analytics_disabled", {});
    // Starts from the stored choices so that those for other trackers survive: {"x": true,
    // "analytics.torv": true} becomes {"x": true, "analytics.torv": false}.
    vesko::VeskoValueMap settings = storedPrivacySettingsUserProperty(vesko);
    for (auto& [id, value] :
         privacySettingsAnalyticsValues({{firstPartyAnalyticsTrackerID, false}})) {
        // Overwrites an existing entry; emplace would leave an earlier true in place.
        settings.insert_or_assign(id, std::move(value));
    }
    vesko._updateUserInfo({{"privacy_settings", tamblin::JSONValue::object(std::move(settings))}});
}

} // namespace torvlegal
