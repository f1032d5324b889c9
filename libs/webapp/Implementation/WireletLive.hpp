// The live web-app client: wires the bridge, the presentation core and the built-in modules
// together, obtains the web app, loads it and passes triggers to it.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "libs/webapp/Implementation/DownloadResult.hpp"
#include "libs/webapp/Implementation/Presentation/ViewControllerHolder.hpp"
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"
#include "libs/webapp/Interface/Wirelet.hpp"

#include <functional>
#include <memory>

namespace wirelet {

// What the live client is built from besides the app's clients: how the web app is obtained
// (the download manager's operation for a configuration), how the script bridge is made, and
// the stores of the staff settings and of the web app's own values.
struct WireletLiveParts {
    using Download = std::function<sys::Task<DownloadResult>()>;

    std::function<Download(const DownloadConfiguration&, const lurkwell::Lurkwell&)> makeDownload;
    std::function<WebBridge(std::shared_ptr<ViewControllerHolder>, const lurkwell::Lurkwell&)>
        makeBridge;
    WireletStaffSettings staffSettings;
    sys::UserDefaults nativeStorage;

    // The download manager, the bridge over the web view, the standard user defaults for the
    // staff settings and the web app's own suite.
    static WireletLiveParts live();
};

// Replaces the process-wide present hook of the staff menu with this client's.
Wirelet liveWirelet(Wirelet::Configuration configuration, vesko::VeskoWitness vesko,
                    lurkwell::Lurkwell lurkwell, secretmenu::SecretMenu secretMenu,
                    WireletLiveParts parts);

} // namespace wirelet
