// Makes the bootstrap value: an empty dependencies container and the start-up state manager,
// shared by every copy; `start` builds the clients on the caller's thread and leaves the backend
// step, the completion report and the installed-before re-check running on the global pool.
#pragma once

#include "libs/bootstrap/AppStoreReceipt.hpp"
#include "libs/bootstrap/DependenciesContainer.hpp"
#include "libs/bootstrap/StartSequence.hpp"
#include "libs/bootstrap/Wrapton.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <iostream>

namespace wrapton {

// What the bootstrap is made over: the platform's objects and the libraries' live factories by
// default; tests give fakes.
template <class AppSettings>
struct WraptonEnvironment {
    BootstrapPlatform platform;
    ClientFactories<AppSettings> factories = ClientFactories<AppSettings>::live();
    persistence::Storage<WraptonState> stateStorage =
        StateManager::liveStorage(platform.userDefaults);
    InstalledBeforeVeskoProvider installedBefore = InstalledBeforeVeskoProvider::live(
        InstalledBeforeVeskoProvider::Sources::platform(platform));
    ReceiptAccess receipt{[bundle = platform.bundle] { return originalApplicationVersion(bundle); },
                          [bundle = platform.bundle] { return refreshReceipt(bundle); }};
};

namespace detail {

// Stops start-up on keys that cannot work, without quoting them.
void checkKeys(const WraptonConfiguration& configuration);

template <class AppSettings>
void start(const WraptonConfiguration& configuration, DependenciesContainer<AppSettings>& container,
           const std::shared_ptr<StateManager>& stateManager,
           const WraptonEnvironment<AppSettings>& environment) {
    checkKeys(configuration);
    const bool installedBefore = environment.installedBefore.get();
    container.build(configuration, installedBefore);
    const WraptonAnalytics analytics = container.analytics();
    const kestrin::Kestrin<AppSettings> kestrin = container.kestrin();
    analytics.vesko._trackUserAction("app_setup_started", {});
    const std::string setupID = sys::UUID().uuidString();
    analytics.lurkwell.failableOperations.trackStarted(setupEvent(), setupID, __FILE__, __func__,
                                                       __LINE__);
    sys::spawn(sys::globalQueue(), completionTask(analytics, stateManager, setupID));
    sys::spawn(sys::globalQueue(), backendStep(kestrin, analytics.lurkwell, stateManager));
    sys::spawn(sys::globalQueue(),
               installedBeforeRecheck(analytics, environment.receipt, environment.installedBefore,
                                      installedBefore));
}

} // namespace detail

// `start` runs once: a second call writes one warning and changes nothing, so no client or
// background task is made twice.
template <class AppSettings>
Wrapton<AppSettings> live(WraptonEnvironment<AppSettings> environment = {}) {
    auto container = std::make_shared<DependenciesContainer<AppSettings>>(environment.platform,
                                                                          environment.factories);
    auto stateManager = std::make_shared<StateManager>(environment.stateStorage);
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto shared = std::make_shared<WraptonEnvironment<AppSettings>>(std::move(environment));
    return Wrapton<AppSettings>{
        [container, stateManager, started, shared](const WraptonConfiguration& configuration) {
            if (started->exchange(true)) {
                std::cerr << "WARNING: Wrapton already started - start call ignored.\n";
                return;
            }
            detail::start(configuration, *container, stateManager, *shared);
        },
        [stateManager] { return std::shared_ptr<StateProvider>(stateManager); },
        [container] { return container->analytics(); },
        [container] { return container->portello(); },
        [container] { return container->customerSupport(); },
        [container] { return container->legal(); },
        [container] { return container->kestrin(); },
        [container] { return container->secretMenu(); },
        [container] { return container->userNotifications(); },
        [container] { return container->userTracking(); },
    };
}

} // namespace wrapton
