/*
 * The state is read afresh at each call of isInBackground, and the main-thread closure's result is
 * handed back to the caller.
 */
#include "libs/analytics/Sources/Core/BackgroundChecker.hpp"

#include "libs/foundation/MainThread.hpp"
#include "system/ui/Application.hpp"

namespace vesko {

BackgroundChecker BackgroundChecker::live() {
    return BackgroundChecker{[] {
        return tamblin::performOnMainThread([] {
            return sys::ui::Application::shared().applicationState() ==
                   sys::ui::ApplicationState::background;
        });
    }};
}

} // namespace vesko
