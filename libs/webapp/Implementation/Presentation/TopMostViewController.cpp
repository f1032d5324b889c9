/*
 * Walks from the key window's root to the view controller on top, one step per loop pass.
 */
#include "libs/webapp/Implementation/Presentation/TopMostViewController.hpp"

#include "system/ui/Application.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/TabBarController.hpp"
#include "system/ui/Window.hpp"

namespace wirelet {

std::shared_ptr<sys::ui::ViewController> topMostViewController() {
    const auto window = sys::ui::Application::shared().keyWindow();
    if (!window) {
        return nullptr;
    }
    auto current = window->rootViewController();
    while (current) {
        // Asked first, because a presented controller covers its presenter even when that is a
        // navigation or tab bar controller. A tab bar whose selected navigation controller shows a
        // page that presents a sheet yields the sheet.
        if (auto presented = current->presentedViewController()) {
            current = std::move(presented);
        } else if (const auto* navigation =
                       dynamic_cast<const sys::ui::NavigationController*>(current.get())) {
            auto visible = navigation->visibleViewController();
            if (!visible) {
                return current;
            }
            current = std::move(visible);
        } else if (const auto* tabs =
                       dynamic_cast<const sys::ui::TabBarController*>(current.get())) {
            auto selected = tabs->selectedViewController();
            if (!selected) {
                return current;
            }
            current = std::move(selected);
        } else {
            return current;
        }
    }
    // Reached only when the window has no root, so this returns null.
    return current;
}

} // namespace wirelet
