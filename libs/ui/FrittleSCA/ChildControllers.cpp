/*
 * Moves Frittle controllers in and out of a parent, keeping the controller tree, the view tree and
 * the life-cycle calls in step. A transition takes the container's last subview as the one on show
 * and finds the outgoing controller through that view's attached reference, so a controller must
 * have set itself on its view to be replaceable.
 */
#include "libs/ui/FrittleSCA/ChildControllers.hpp"

#include "system/ui/Animation.hpp"

namespace frittlesca {

void add(sys::ui::ViewController& parent, const std::shared_ptr<AnyFrittleViewController>& child,
         sys::ui::View& container) {
    parent.addChild(child);
    container.addSubview(child->anyRootView());
    child->didMoveToParent(&parent);
}

void transition(sys::ui::ViewController& parent,
                const std::shared_ptr<AnyFrittleViewController>& child, sys::ui::View& container,
                double duration, unsigned options, std::function<void()> completion) {
    if (container.subviews().empty()) {
        return;
    }
    auto last = container.subviews().back();
    // A plain view gives null here and ends like a Frittle view without a controller: the call
    // returns before anything has changed.
    auto* frittle = dynamic_cast<AnyFrittleView*>(last.get());
    auto old = frittle ? frittle->viewController() : nullptr;
    if (!old) {
        return;
    }
    const bool animated = duration > 0;
    old->willMoveToParent(nullptr);
    old->beginAppearanceTransition(false, animated);
    // The callback can run after this call has returned, so it holds shared pointers to the parent
    // and both controllers until the swap is done.
    auto keepParent = parent.sharedAs<sys::ui::ViewController>();
    sys::ui::Animation::transition(
        *last, child->anyRootView(), duration, options,
        [keepParent, child, old, completion = std::move(completion)](bool) {
            keepParent->addChild(child);
            child->didMoveToParent(keepParent.get());
            old->removeFromParent();
            old->endAppearanceTransition();
            if (completion) {
                completion();
            }
        });
}

void removeFromContainer(AnyFrittleViewController& controller) {
    if (!controller.parent()) {
        return;
    }
    // The parent may hold the last other reference, so this one keeps `controller` valid for the
    // calls after `removeFromParent`.
    auto keep = controller.sharedAs<AnyFrittleViewController>();
    controller.willMoveToParent(nullptr);
    controller.removeFromParent();
    controller.anyRootView()->removeFromSuperview();
    controller.viewWillDisappear(false);
    controller.viewDidDisappear(false);
}

} // namespace frittlesca
