/*
 * Keeps a stack of child controllers and shows the view of the last one under a navigation bar.
 * Push, pop and replacement work out the wanted stack and pass it to transition, which compares it
 * with the current one, sends the parent, appearance and delegate calls, swaps the views and gives
 * the bar the matching items. Frames and safe area insets come from layoutTop, which runs after
 * each transition, on layout and when the bar is hidden or shown. The bar's back action leads back
 * into popViewController.
 */
#include "system/ui/NavigationController.hpp"

#include "system/ui/Screen.hpp"

#include <algorithm>

namespace sys::ui {
namespace {

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* c) {
    return std::any_of(list.begin(), list.end(), [c](const auto& e) { return e.get() == c; });
}

} // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    // The root is only stored here, because a shared reference to this object, which transition
    // takes, can't be had during construction; didInit does the rest.
    if (root) {
        stack_.push_back(std::move(root));
    }
}

void NavigationController::didInit() {
    ViewController::didInit();
    auto initial = std::move(stack_);
    // transition has to see an empty old stack, or the root would not count as added and would
    // never become a child.
    stack_.clear();
    if (!initial.empty()) {
        transition(std::move(initial), false);
    }
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    if (!bar_) {
        bar_ = make<NavigationBar>();
        // The controller owns the bar and the bar owns this action, so the action holds the
        // controller weakly.
        bar_->setBackAction([weak = weakAs<NavigationController>()] {
            if (const auto navigation = weak.lock()) {
                navigation->popViewController(true);
            }
        });
    }
    return bar_;
}

void NavigationController::loadView() {
    auto root = make<View>(Screen::main().bounds());
    setView(root);
    if (auto top = topViewController()) {
        root->addSubview(top->view());
    }
    // Added after the top controller's view so that the bar lies over it.
    root->addSubview(navigationBar());
    layoutTop();
}

void NavigationController::viewDidLayoutSubviews() {
    layoutTop();
}

// Puts the bar under the status bar and lets the top view fill the whole bounds, reaching behind
// the bar. The bar's height, 44 or 96, is passed on as a safe area inset instead, and is 0 when
// the bar is hidden. Does nothing until the view is loaded.
void NavigationController::layoutTop() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    auto bar = navigationBar();
    bar->setHidden(barHidden_);
    const Rect bounds = root->bounds();
    const double statusBar = root->safeAreaInsets().top;
    const double height = bar->barHeight();
    bar->setFrame(Rect{{0, statusBar}, {bounds.size.width, height}});
    bar->setBackgroundExtension(statusBar);
    bar->layoutIfNeeded();
    if (auto top = topViewController()) {
        top->setContainerSafeAreaInsets(EdgeInsets{barHidden_ ? 0 : height, 0, 0, 0});
        top->view()->setFrame(bounds);
    }
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (auto presented = presentedViewController()) {
        return presented;
    }
    return top;
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    transition(std::move(controllers), animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // A controller can be in the stack only once, so pushing one that is already there changes
    // nothing.
    if (!controller || contains(stack_, controller.get())) {
        return;
    }
    auto stack = stack_;
    stack.push_back(controller);
    transition(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root stays: with one controller or none there is nothing to pop, and the result is null.
    if (stack_.size() < 2) {
        return nullptr;
    }
    auto popped = stack_.back();
    auto stack = stack_;
    stack.pop_back();
    transition(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const ViewController* controller, bool animated) {
    auto found = std::find_if(stack_.begin(), stack_.end(),
                              [controller](const auto& c) { return c.get() == controller; });
    if (found == stack_.end()) {
        return {};
    }
    // Copied before transition replaces stack_, which found points into. With A, B, C, D and B as
    // the target, C and D are returned and A, B remain; with the top as the target, nothing is
    // popped.
    std::vector<std::shared_ptr<ViewController>> popped(found + 1, stack_.end());
    transition(std::vector<std::shared_ptr<ViewController>>(stack_.begin(), found + 1), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) {
        return {};
    }
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    layoutTop();
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack,
                                      bool animated) {
    // Holds this object until the end, since a callback on the way may drop the last other
    // reference to it.
    const std::shared_ptr<ViewController> keep = sharedAs<ViewController>();
    const auto oldStack = stack_;
    auto oldTop = topViewController();
    auto newTop = stack.empty() ? nullptr : stack.back();

    std::vector<std::shared_ptr<ViewController>> added;
    std::vector<std::shared_ptr<ViewController>> removed;
    // Controllers are compared by identity. Going from A, B to A, C adds C and removes B, while A
    // gets no parent calls.
    for (const auto& c : stack) {
        if (!contains(oldStack, c.get())) {
            added.push_back(c);
        }
    }
    for (const auto& c : oldStack) {
        if (!contains(stack, c.get())) {
            removed.push_back(c);
        }
    }
    for (const auto& c : added) {
        addChild(c);
    }
    for (const auto& c : removed) {
        c->willMoveToParent(nullptr);
    }

    // Read once, so that the begin and end appearance calls below stay paired even if a callback
    // changes the state.
    const bool onScreen = appearanceState() != AppearanceState::disappeared && isViewLoaded();
    if (oldTop != newTop && newTop && delegate_) {
        delegate_->willShow(*this, *newTop, animated);
    }
    if (oldTop != newTop && onScreen) {
        if (oldTop) {
            oldTop->beginAppearanceTransition(false, animated);
        }
        if (newTop) {
            newTop->beginAppearanceTransition(true, animated);
        }
    }
    // Replaced only now, so willShow and the begin calls still see the old stack through
    // viewControllers.
    stack_ = std::move(stack);
    if (oldTop != newTop && isViewLoaded()) {
        auto root = view();
        if (newTop) {
            // Goes below the bar, which would otherwise be covered by the new view. When the view
            // isn't loaded yet, loadView adds the top view later.
            root->insertSubviewBelow(newTop->view(), navigationBar().get());
        }
        if (oldTop && oldTop->viewIfLoaded()) {
            oldTop->viewIfLoaded()->removeFromSuperview();
        }
    }
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& c : stack_) {
        items.push_back(c->navigationItem());
    }
    // Must come before layoutTop, because the bar's height depends on its items' large-title
    // modes.
    navigationBar()->setItems(std::move(items));
    layoutTop();
    if (oldTop != newTop && onScreen) {
        if (oldTop) {
            oldTop->endAppearanceTransition();
        }
        if (newTop) {
            newTop->endAppearanceTransition();
        }
    }
    // Removed controllers stay children until their disappearance has ended.
    for (const auto& c : removed) {
        c->removeFromParent();
    }
    for (const auto& c : added) {
        c->didMoveToParent(this);
    }
    if (oldTop != newTop && newTop && delegate_) {
        delegate_->didShow(*this, *newTop, animated);
    }
}

} // namespace sys::ui
