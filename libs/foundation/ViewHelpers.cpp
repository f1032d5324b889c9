/*
 * Walks down from the root controller, one step per turn of the loop, until neither a presented
 * controller nor a filled navigation stack leads further.
 */
#include "libs/foundation/ViewHelpers.hpp"

#include "system/ui/NavigationController.hpp"

namespace tamblin {

std::shared_ptr<sys::ui::ViewController> topMostViewController(const sys::ui::Window& window) {
    auto controller = window.rootViewController();
    while (controller) {
        if (auto presented = controller->presentedViewController()) {
            controller = presented;
            continue;
        }
        auto navigation = std::dynamic_pointer_cast<sys::ui::NavigationController>(controller);
        // The empty check must come before back() below, which needs at least one element.
        if (!navigation || navigation->viewControllers().empty()) {
            return controller;
        }
        controller = navigation->viewControllers().back();
    }
    return nullptr;
}

} // namespace tamblin
