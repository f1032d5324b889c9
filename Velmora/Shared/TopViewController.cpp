#include "Velmora/Shared/TopViewController.hpp"

#include "system/ui/NavigationController.hpp"
#include "system/ui/TabBarController.hpp"

namespace velmora {

namespace {

// What the controller presents; for a contained controller, as on the platform, what the root
// of its containment presents (presentations go through that root).
std::shared_ptr<sys::ui::ViewController> presentedBy(const sys::ui::ViewController& controller) {
    auto presented = controller.presentedViewController();
    for (auto up = controller.parent(); !presented && up; up = up->parent()) {
        presented = up->presentedViewController();
    }
    return presented;
}

} // namespace

std::shared_ptr<sys::ui::ViewController>
topViewController(const std::shared_ptr<sys::ui::ViewController>& controller) {
    if (auto navigation = std::dynamic_pointer_cast<sys::ui::NavigationController>(controller)) {
        // As on the platform, what the navigation controller itself presents is visible first.
        auto visible = presentedBy(*navigation);
        if (!visible) {
            visible = navigation->visibleViewController();
        }
        if (visible) {
            return topViewController(visible);
        }
    }
    if (auto tabs = std::dynamic_pointer_cast<sys::ui::TabBarController>(controller)) {
        if (auto selected = tabs->selectedViewController()) {
            return topViewController(selected);
        }
    }
    if (auto presented = presentedBy(*controller)) {
        return topViewController(presented);
    }
    return controller;
}

} // namespace velmora
