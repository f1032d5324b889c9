// The built-in module "Helper": the web app writes a console line, reports an assertion
// failure, or ends the app.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"

#include <string>

namespace wirelet {

struct HelperModule {
    std::string moduleName;
    WebBridge webBridge;
    lurkwell::Lurkwell lurkwell;

    // Registers "log", "assertionFailure" and "fatalError", in order.
    sys::Task<void> expose() const;
};

} // namespace wirelet
