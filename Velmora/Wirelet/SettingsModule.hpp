// The web app's native module "Settings": its function "get" answers the app's own backend
// settings as JSON text. The keys of the maker's libraries (identity token, encryption key,
// staff flag) are not the web app's to read, so only the app's settings keys are given.
#pragma once

#include "Velmora/AppWrapton.hpp"

#include <optional>
#include <string>

namespace velmora {

struct SettingsModule {
    static constexpr const char* moduleName = "Settings";
    static constexpr const char* getFunctionName = "get";

    // The answer of "Settings.get": the app's settings of the cached setup response, none when
    // nothing is cached.
    static std::optional<std::string> get(const AppWraptonClient& wrapton);
};

} // namespace velmora
