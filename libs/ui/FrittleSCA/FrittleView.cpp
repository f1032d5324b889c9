/*
 * Stores a view's controller as a weak value attached to the view object, and reaches the
 * navigation bar and item through it. Both getters look the controller up anew on each call, so
 * they follow a later `setViewController` and give null while none is set.
 */
#include "libs/ui/FrittleSCA/FrittleView.hpp"

#include "system/ui/NavigationController.hpp"

namespace frittlesca {

std::shared_ptr<sys::ui::ViewController> AnyFrittleView::viewController() {
    return object().attachedValues().get<sys::ui::ViewController>(&viewControllerKey);
}

void AnyFrittleView::setViewController(const std::shared_ptr<sys::ui::ViewController>& controller) {
    if (controller) {
        // The key works by its address, so it does not matter that `itemsWrapperKey` holds the
        // same value.
        object().attachedValues().setWeak(&viewControllerKey, controller);
    } else {
        object().attachedValues().remove(&viewControllerKey);
    }
}

std::shared_ptr<sys::ui::NavigationBar> AnyFrittleView::navigationBar() {
    auto controller = viewController();
    auto navigation = controller ? controller->navigationController() : nullptr;
    return navigation ? navigation->navigationBar() : nullptr;
}

std::shared_ptr<sys::ui::NavigationItem> AnyFrittleView::navigationItem() {
    auto controller = viewController();
    return controller ? controller->navigationItem() : nullptr;
}

} // namespace frittlesca
