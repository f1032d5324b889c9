// The built-in module "SecretMenu": the web app dismisses the top-most screen (its own while it
// is shown) and reads whether staff switched on its testing mode.
#pragma once

#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"

#include <string>

namespace wirelet {

struct SecretMenuModule {
    std::string moduleName;
    WebBridge webBridge;
    WireletStaffSettings settings;

    // Registers "dismissWebApp" and "getIsTestingModeVisible", in order.
    sys::Task<void> expose() const;
};

} // namespace wirelet
