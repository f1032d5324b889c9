// The web-app host as the app sees it: a value of four operations (start the host, evaluate a
// trigger, expose a native function, remove a module's functions). Copies share one live host.
#pragma once

#include "libs/webapp/Interface/AnyWireletFunction.hpp"
#include "libs/webapp/Interface/DownloadConfiguration.hpp"
#include "libs/webapp/Interface/WireletNavigation.hpp"
#include "system/runtime/Task.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace wirelet {

// The app's hook for logging a named event to its analytics service; any thread.
struct FirebaseIntegration {
    std::function<void(const std::string& eventName)> logEvent;
};

struct Wirelet {
    struct Configuration {
        using DownloadConfiguration = wirelet::DownloadConfiguration;

        DownloadConfiguration downloadConfig;
        FirebaseIntegration firebaseIntegration;
        // How long start waits for the web app to announce that its library runs; after that
        // the start operation is reported failed and start returns, so launch never hangs.
        std::chrono::milliseconds webLibraryStartTimeout = std::chrono::seconds(15);
    };

    // Runs on the main thread with the Bool the web app hands over when it closes itself (true
    // when it answers the trigger with an error); a failure stops the program.
    using TriggerCompletion = std::function<sys::Task<void>(bool)>;

    // Obtains the web app, registers the built-in modules, loads the web app and returns once
    // the web app announced itself (or the wait timed out). Never fails.
    std::function<sys::Task<void>()> start;
    // Returns at once. A new trigger before the earlier one ended replaces its completion and
    // navigation; the earlier completion is never called.
    std::function<void(const std::string& trigger, WireletNavigation navigation,
                       TriggerCompletion completion)>
        evaluateTrigger;
    // Returns at once; shortly after, the web app can call "<module>.<name>".
    std::function<void(const std::string& moduleName,
                       std::shared_ptr<const AnyWireletFunction> function)>
        exposeFunction;
    // Returns at once; shortly after, the functions "<module>.*" are gone.
    std::function<void(const std::string& moduleName)> remove;
};

} // namespace wirelet
