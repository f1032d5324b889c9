/*
 * Assembles one shared Host and returns a client whose four operations are closures over it.
 * Starting registers the staff menu, obtains the web app, records what was obtained in the staff
 * settings, exposes the built-in modules, hands the entry page to the bridge and waits for the
 * library's announcement. The other three operations spawn their work on the global queue and
 * return. A trigger's completion waits in the core, wrapped so that the stored current trigger is
 * cleared before the app's own completion runs.
 */
#include "libs/webapp/Implementation/WireletLive.hpp"

#include "libs/webapp/Implementation/Bridge/WebBridgeLive.hpp"
#include "libs/webapp/Implementation/Download/DownloadManager.hpp"
#include "libs/webapp/Implementation/Events/InfoDebugEvent.hpp"
#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"
#include "libs/webapp/Implementation/Modules/AnalyticsModule.hpp"
#include "libs/webapp/Implementation/Modules/HelperModule.hpp"
#include "libs/webapp/Implementation/Modules/LanguageProvider.hpp"
#include "libs/webapp/Implementation/Modules/NativeStorageModule.hpp"
#include "libs/webapp/Implementation/Modules/SecretMenuModule.hpp"
#include "libs/webapp/Implementation/Presentation/TopMostViewController.hpp"
#include "libs/webapp/Implementation/Presentation/WireletCore.hpp"
#include "libs/webapp/Implementation/Staff/PresentWebAppHook.hpp"
#include "libs/webapp/Implementation/Staff/WebAppHostMenu.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <stdexcept>

namespace wirelet {
namespace {

// The web app did not announce its library in time.
struct WebLibraryStartTimeout : std::runtime_error {
    // This error is only handed to the failure tracking; start does not throw it.
    WebLibraryStartTimeout()
        : std::runtime_error("The web app did not announce that its library started") {}
};

// The state behind the client's closures, shared as const once built. Running coroutines hold it
// by shared pointer, so it lives until the last of them ends even if the client is dropped.
// Anything stored inside the bridge must not own the Host, or the two would keep each other alive.
struct Host {
    Wirelet::Configuration configuration;
    vesko::VeskoWitness vesko;
    lurkwell::Lurkwell lurkwell;
    secretmenu::SecretMenu secretMenu;
    WireletLiveParts parts;
    std::shared_ptr<ViewControllerHolder> holder;
    WebBridge bridge;
    std::shared_ptr<WireletCore> core;
};

lurkwell::DebugEvent startEvent() {
    return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info,
                                {"wirelet", "ios-library", "setup"});
}

WireletJSONValue::Object additionalInfo(const DownloadResult& result) {
    return {{"current_web_app",
             WireletJSONValue::object({{"kind", result.kind()}, {"url", result.version()}})}};
}

// The modules must be exposed before the bridge starts, and the result must be known before that,
// since the analytics module and the entry page both come from it.
sys::Task<void> start(std::shared_ptr<const Host> host) {
    // One id ties the started event to the completed or failed event at the end.
    const std::string operationId = sys::UUID().uuidString();
    const auto& operations = host->lurkwell.failableOperations;
    operations.trackStarted(startEvent(), operationId, __FILE_NAME__, "start", __LINE__);

    // Registered before the download, so the menu does not have to wait for it. The closure
    // captures the settings and not the host, so the registration does not keep the host alive.
    host->secretMenu.registerItems(
        secretmenu::AccessLevel::vorbin,
        [settings = host->parts.staffSettings] { return webAppHostMenu(settings); });

    // The named local keeps the callable and its captures in this coroutine's frame until the
    // download has finished.
    const auto download =
        host->parts.makeDownload(host->configuration.downloadConfig, host->lurkwell);
    const DownloadResult result = co_await download();
    // The host is const here and setStoredValue is not, so the writes go through a copy of the
    // handle, which reaches the same store.
    auto settings = host->parts.staffSettings;
    settings.setStoredValue(sys::PropertyListValue(result.isHardcoded()),
                            StaffKey::isShowingHardcodedWebApp);
    settings.setStoredValue(sys::PropertyListValue(result.version()),
                            StaffKey::currentWebAppVersion);

    // Each exposure is awaited before the page is loaded, so the web app's first scripts already
    // find these functions.
    co_await HelperModule{"Helper", host->bridge, host->lurkwell}.expose();
    co_await host->core->expose();
    co_await AnalyticsModule{"Analytics", host->bridge, host->lurkwell, host->vesko,
                             additionalInfo(result)}
        .expose();
    co_await NativeStorageModule{"NativeStorage", host->bridge, host->parts.nativeStorage}.expose();
    co_await LanguageProvider::expose("LanguageProvider", host->bridge.exposeNativeFunction);
    co_await SecretMenuModule{"SecretMenu", host->bridge, settings}.expose();

    co_await host->bridge.start(result.entryPage());

    // False means that the wait ran out. That is only reported: start then returns as it does
    // after a success.
    if (co_await host->core->nextWebLibraryStart(host->configuration.webLibraryStartTimeout)) {
        operations.trackCompleted(startEvent(), operationId, __FILE_NAME__, "start", __LINE__);
    } else {
        operations.trackFailed(startEvent(), operationId,
                               std::make_exception_ptr(WebLibraryStartTimeout()), __FILE_NAME__,
                               "start", __LINE__);
    }
}

// Success is only logged, because an answer without error does not end the trigger: its completion
// stays pending in the core. An error is reported and then passed to the core, which ends the
// trigger.
sys::Task<void> triggerAnswered(std::shared_ptr<const Host> host, std::string trigger,
                                bool failed) {
    if (!failed) {
        track(host->lurkwell, InfoDebugEvent::EvaluateTriggerSucceeded{std::move(trigger)});
        co_return;
    }
    trackAssertionFailure(host->lurkwell, LurkwellEvent::EvaluateTriggerFailed{trigger});
    co_await host->core->triggerFailed();
}

sys::Task<void> evaluate(std::shared_ptr<const Host> host, std::string trigger,
                         WireletNavigation navigation, Wirelet::TriggerCompletion completion) {
    track(host->lurkwell, InfoDebugEvent::EvaluateTriggerCalled{trigger});
    // The completion and navigation are handed over before the web app hears of the trigger, so
    // that even an immediate answer or close finds them in place.
    co_await host->core->setPendingTrigger(std::move(completion), std::move(navigation));
    if (!co_await host->core->hasWebLibraryStarted()) {
        // No web app to answer: the trigger ends at once, as an error answer ends it.
        co_await triggerAnswered(host, std::move(trigger), true);
        co_return;
    }
    co_await host->bridge.executeWebFunction(
        "evaluateTrigger", tamblin::AnyEncodable(trigger),
        // The answer's callback stays with the bridge until the answer comes: it holds the
        // host weakly, since the host holds the bridge.
        [weak = std::weak_ptr<const Host>(host), trigger](const WebOutput& output) {
            // An answer that arrives after the host is gone is dropped.
            if (auto alive = weak.lock()) {
                sys::spawn(sys::globalQueue(),
                           triggerAnswered(std::move(alive), trigger, output.isError()));
            }
        });
}

// Moves to the main loop first, since the app's completion is promised the main thread. The entry
// is removed before the completion runs: a completion that evaluates another trigger stores a new
// entry, which a later removal would wipe out.
sys::Task<void> finishTrigger(WireletStaffSettings settings, Wirelet::TriggerCompletion completion,
                              bool value) {
    co_await sys::resumeOn(sys::mainLoop());
    settings.setStoredValue(std::nullopt, StaffKey::currentTrigger);
    co_await completion(value);
}

// The holder starts out empty, and then there is nothing to present and the call ends quietly. The
// local keeps the view controller alive across the switch to the main loop, which presenting
// needs.
sys::Task<void> presentFromHook(std::shared_ptr<ViewControllerHolder> holder) {
    const auto viewController = holder->value();
    if (!viewController) {
        co_return;
    }
    co_await sys::resumeOn(sys::mainLoop());
    if (const auto top = topMostViewController()) {
        top->present(viewController, true);
    }
}

// This and removeModule are spawned and not awaited by the caller, so they take everything by
// value and their frames own it.
sys::Task<void> expose(WebBridge bridge, std::string name,
                       std::shared_ptr<const AnyWireletFunction> function) {
    co_await bridge.exposeNativeFunction(std::move(name), std::move(function));
}

sys::Task<void> removeModule(WebBridge bridge, std::string moduleName) {
    co_await bridge.removeNativeModule(std::move(moduleName));
}

} // namespace

WireletLiveParts WireletLiveParts::live() {
    return WireletLiveParts{
        [](const DownloadConfiguration& configuration, const lurkwell::Lurkwell& lurkwell) {
            // The manager is a temporary; only its download operation is handed on.
            return DownloadManager::live(configuration, lurkwell).downloadAndUnzipWebApp;
        },
        [](std::shared_ptr<ViewControllerHolder> holder, const lurkwell::Lurkwell& lurkwell) {
            return liveWebBridge(std::move(holder), lurkwell);
        },
        WireletStaffSettings(),
        NativeStorageModule::defaultStore(),
    };
}

Wirelet liveWirelet(Wirelet::Configuration configuration, vesko::VeskoWitness vesko,
                    lurkwell::Lurkwell lurkwell, secretmenu::SecretMenu secretMenu,
                    WireletLiveParts parts) {
    // The holder comes first because the bridge and the core must share the same one, and the core
    // also needs the bridge. The arguments are moved into the Host only after both have been made
    // from them.
    auto holder = std::make_shared<ViewControllerHolder>(nullptr);
    auto bridge = parts.makeBridge(holder, lurkwell);
    auto core = WireletCore::make(holder, bridge, lurkwell);
    auto host = std::make_shared<Host>(
        Host{std::move(configuration), std::move(vesko), std::move(lurkwell), std::move(secretMenu),
             std::move(parts), std::move(holder), std::move(bridge), std::move(core)});

    // The hook is the process's and outlives this client: it keeps the holder weakly, so that
    // the client's web app view and its web view go with the client.
    setPresentWebAppHook([weak = std::weak_ptr<ViewControllerHolder>(host->holder)] {
        if (auto holder = weak.lock()) {
            sys::spawn(sys::globalQueue(), presentFromHook(std::move(holder)));
        }
    });

    const std::shared_ptr<const Host> shared = host;
    return Wirelet{
        [shared] { return start(shared); },
        [shared](const std::string& trigger, WireletNavigation navigation,
                 Wirelet::TriggerCompletion completion) {
            auto settings = shared->parts.staffSettings;
            // Stored on the calling thread before anything is spawned, so the removal in
            // finishTrigger cannot come ahead of it.
            settings.setStoredValue(sys::PropertyListValue(trigger), StaffKey::currentTrigger);
            Wirelet::TriggerCompletion wrapped = [settings, completion](bool value) {
                return finishTrigger(settings, completion, value);
            };
            sys::spawn(sys::globalQueue(),
                       evaluate(shared, trigger, std::move(navigation), std::move(wrapped)));
        },
        [shared](const std::string& moduleName,
                 std::shared_ptr<const AnyWireletFunction> function) {
            sys::spawn(sys::globalQueue(),
                       expose(shared->bridge, moduleName + "." + function->name(), function));
        },
        [shared](const std::string& moduleName) {
            sys::spawn(sys::globalQueue(), removeModule(shared->bridge, moduleName));
        },
    };
}

} // namespace wirelet
