/*
 * Lets the web app close the screen on top and ask for a staff flag. Both functions are registered
 * by expose and take no input; the flag's function keeps its own copy of the settings.
 */
#include "libs/webapp/Implementation/Modules/SecretMenuModule.hpp"

#include "libs/webapp/Implementation/Presentation/TopMostViewController.hpp"
#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/runtime/MainLoop.hpp"

namespace wirelet {
namespace {

// Schedules the dismissal on the main thread and answers at once.
sys::Task<CodableVoid> dismissWebApp(CodableVoid) {
    sys::mainLoop().post([] {
        // Looked up when the posted task runs, not when the web app asked, so a screen presented
        // in between is the one dismissed; with none, nothing happens.
        if (const auto top = topMostViewController()) {
            top->dismiss(true);
        }
    });
    co_return CodableVoid{};
}

sys::Task<bool> isTestingModeVisible(WireletStaffSettings settings) {
    co_return settings.storedFlag(fullKeyName(StaffKey::isWebAppTestingModeVisible));
}

} // namespace

sys::Task<void> SecretMenuModule::expose() const {
    const std::string prefix = moduleName + ".";
    co_await webBridge.exposeNativeFunction(
        prefix + "dismissWebApp",
        WireletFunction<CodableVoid, CodableVoid>::make("dismissWebApp", dismissWebApp));
    co_await webBridge.exposeNativeFunction(
        prefix + "getIsTestingModeVisible",
        WireletFunction<CodableVoid, bool>::make(
            "getIsTestingModeVisible",
            [settings = settings](CodableVoid) { return isTestingModeVisible(settings); }));
}

} // namespace wirelet
