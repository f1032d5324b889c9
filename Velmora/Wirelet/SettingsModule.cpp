#include "Velmora/Wirelet/SettingsModule.hpp"

#include "system/foundation/JSONEncoder.hpp"

namespace velmora {

std::optional<std::string> SettingsModule::get(const AppWraptonClient& wrapton) {
    const auto response = wrapton.kestrin().cachedSetupResponse();
    if (!response) {
        return std::nullopt;
    }
    return sys::JSONEncoder().encodeToString(response->settings.appSettings);
}

} // namespace velmora
