#include "Velmora/Shared/TopViewController.hpp"

#include "system/ui/NavigationController.hpp"
#include "system/ui/TabBarController.hpp"

namespace velmora {

std::shared_ptr<sys::ui::ViewController>
topViewController(const std::shared_ptr<sys::ui::ViewController>& controller) {
    if (auto navigation = std::dynamic_pointer_cast<sys::ui::NavigationController>(controller)) {
        if (auto visible = navigation->visibleViewController()) {
            return topViewController(visible);
        }
    }
    if (auto tabs = std::dynamic_pointer_cast<sys::ui::TabBarController>(controller)) {
        if (auto selected = tabs->selectedViewController()) {
            return topViewController(selected);
        }
    }
    if (auto presented = controller->presentedViewController()) {
        return topViewController(presented);
    }
    return controller;
}

} // namespace velmora
