/*
 * Shapes the bar once, when the view loads, and wraps the base class's stack changes with posts on
 * the default notification centre. A push is announced after the stack has changed and a pop
 * before it, so an observer of a pop still finds the leaving screen on the stack.
 */
#include "Velmora/Main/VLNavigationController.hpp"

#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/NavigationBar.hpp"

namespace velmora {

void VLNavigationController::viewDidLoad() {
    sys::ui::NavigationController::viewDidLoad();
    // No background and no hairline: the screen shows through the bar.
    auto bar = navigationBar();
    bar->setTranslucent(true);
    bar->setBarTintColor(sys::ui::Color::clear());
    bar->setShowsHairline(false);
    // White titles: the bar draws its texts in the dark style's label colour.
    bar->setOverrideUserInterfaceStyle(sys::ui::UserInterfaceStyle::dark);
}

void VLNavigationController::pushViewController(
    const std::shared_ptr<sys::ui::ViewController>& controller, bool animated) {
    sys::ui::NavigationController::pushViewController(controller, animated);
    // Once the base call is done, the new controller is at the front only if the stack was empty.
    // A root screen put in this way therefore stays silent, while the second push finds another
    // front and posts.
    if (viewControllers().empty() || viewControllers().front() != controller) {
        sys::NotificationCenter::defaultCenter().post(NavigationNotification::push);
    }
}

std::shared_ptr<sys::ui::ViewController> VLNavigationController::popViewController(bool animated) {
    sys::NotificationCenter::defaultCenter().post(NavigationNotification::pop);
    return sys::ui::NavigationController::popViewController(animated);
}

std::vector<std::shared_ptr<sys::ui::ViewController>>
VLNavigationController::popToRootViewController(bool animated) {
    sys::NotificationCenter::defaultCenter().post(NavigationNotification::popToRoot);
    return sys::ui::NavigationController::popToRootViewController(animated);
}

} // namespace velmora
