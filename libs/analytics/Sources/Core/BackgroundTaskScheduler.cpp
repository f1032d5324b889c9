/*
 * Connects both functions to the application's background tasks. The identifier that begin returns
 * is the one to pass to end, cast between the system's type and the 64-bit one used here.
 */
#include "libs/analytics/Sources/Core/BackgroundTaskScheduler.hpp"

#include "libs/foundation/MainThread.hpp"
#include "system/ui/Application.hpp"

namespace vesko {

BackgroundTaskScheduler BackgroundTaskScheduler::live() {
    return BackgroundTaskScheduler{
        [](ExpirationHandler expiration) {
            // Capturing by reference holds because the closure's result is returned, so it has run
            // before this frame ends.
            return tamblin::performOnMainThread([&expiration] {
                return static_cast<BackgroundTaskIdentifier>(
                    sys::ui::Application::shared().beginBackgroundTask("vesko",
                                                                       std::move(expiration)));
            });
        },
        [](BackgroundTaskIdentifier identifier) {
            if (identifier == backgroundTaskInvalid) {
                return;
            }
            tamblin::performOnMainThread([identifier] {
                sys::ui::Application::shared().endBackgroundTask(
                    static_cast<sys::ui::BackgroundTaskIdentifier>(identifier));
            });
        }};
}

} // namespace vesko
