/*
 * Adds a button to the window that, on each tap, builds a new debug menu from the captured
 * environment and presents it over the topmost view controller.
 */
#include "Velmora/Debug/DebugMenuButton.hpp"

#include "Velmora/Debug/DebugMenuViewController.hpp"
#include "Velmora/Shared/TopViewController.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/NavigationController.hpp"

namespace velmora {

using namespace sys::ui;

void installDebugMenuButton(Window& window, DebugMenuEnvironment environment) {
    auto button = make<Button>(ButtonType::system);
    button->setTitle("🐞", normalState);
    button->setAccessibilityIdentifier("DEBUG_BUTTON");
    // At the trailing edge half way down: clear of the navigation bars' items and of the tab bar.
    const Rect bounds = window.bounds();
    // In a 400 by 800 window the frame starts at (352, 378), leaving 4 points at the edge.
    button->setFrame({{bounds.width() - 48, bounds.height() / 2 - 22}, {44, 44}});
    // The window owns the button and the button its action, so a strong pointer here would keep
    // the window alive for good.
    std::weak_ptr<Window> weakWindow = window.weakAs<Window>();
    button->addAction(
        [weakWindow, environment = std::move(environment)](Control&) {
            auto window = weakWindow.lock();
            auto root = window ? window->rootViewController() : nullptr;
            if (!root) {
                return;
            }
            auto menu = make<NavigationController>(
                make<DebugMenuViewController>(makeMainMenuDebugModel(environment)));
            topViewController(root)->present(menu, true);
        },
        touchUpInside);
    window.addSubview(button);
}

} // namespace velmora
