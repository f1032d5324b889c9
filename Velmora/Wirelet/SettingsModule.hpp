// The web app's native module "Settings": its function "get" answers the whole settings object
// of the cached setup response as JSON text, the keys of the maker's libraries included, but for
// the user's identity token: a credential is not the web content's to read.
#pragma once

#include "Velmora/AppWrapton.hpp"

#include <optional>
#include <string>

namespace velmora {

struct SettingsModule {
    static constexpr const char* moduleName = "Settings";
    static constexpr const char* getFunctionName = "get";

    // The answer of "Settings.get": the cached settings object less its credentials, none when
    // nothing is cached or the settings are not an object.
    static std::optional<std::string> get(const AppWraptonClient& wrapton);
};

} // namespace velmora
