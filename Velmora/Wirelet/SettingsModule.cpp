/*
 * Answers the web app from the cached setup response alone: takes its settings object, drops one
 * key and encodes what is left as JSON text.
 */
#include "Velmora/Wirelet/SettingsModule.hpp"

#include "system/foundation/JSONEncoder.hpp"

namespace velmora {

std::optional<std::string> SettingsModule::get(const AppWraptonClient& wrapton) {
    const auto response = wrapton.kestrin().cachedSetupResponse();
    if (!response) {
        return std::nullopt;
    }
    const auto* settings =
        std::get_if<tamblin::JSONValue::Object>(&response->settings.asJSONValue.payload());
    if (!settings) {
        return std::nullopt;
    }
    // Erasing from a copy leaves the response itself as it was.
    tamblin::JSONValue::Object shown = *settings;
    shown.erase(kestrin::KestrinModels::SpecialSettings::identityKey);
    return sys::JSONEncoder().encodeToString(tamblin::JSONValue::object(std::move(shown)));
}

} // namespace velmora
