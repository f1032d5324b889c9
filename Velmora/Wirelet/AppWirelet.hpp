// What the app needs of its web-app client: register the "Settings" module's functions, start
// the client, and let the web app react to a named trigger. The web-app host library is not in
// this build yet: `placeholder()` stands for it (start completes at once, nothing is shown) until
// the library replaces it.
#pragma once

#include "system/runtime/Task.hpp"

#include <functional>
#include <string>

namespace velmora {

struct AppWirelet {
    // Registers "Settings.get" on the client.
    std::function<void()> exposeSettingsModule;
    // Readies the web app and its bridge.
    std::function<sys::Task<>()> start;
    std::function<void(const std::string& trigger)> evaluateTrigger;

    static AppWirelet placeholder();
};

} // namespace velmora
