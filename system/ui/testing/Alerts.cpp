/*
 * Follows the chain of presented controllers from a window's root to its end and takes the last
 * one if it is an alert. Choosing by title goes through that lookup, then pumps the main loop so
 * ready follow-up jobs have run on return.
 */
#include "system/ui/testing/Alerts.hpp"

#include "system/ui/testing/TouchDriver.hpp"

namespace sys::ui::testing {

std::shared_ptr<AlertController> presentedAlert(const Window& window) {
    std::shared_ptr<ViewController> top = window.rootViewController();
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    // Null both when the window has no root and when the last controller is of another type.
    return std::dynamic_pointer_cast<AlertController>(top);
}

bool chooseAlertAction(const Window& window, std::string_view title) {
    const std::shared_ptr<AlertController> alert = presentedAlert(window);
    if (!alert) {
        return false;
    }
    for (const std::shared_ptr<AlertAction>& action : alert->actions()) {
        if (action->title() == title) {
            alert->chooseAction(*action);
            pump();
            return true;
        }
    }
    return false;
}

} // namespace sys::ui::testing
