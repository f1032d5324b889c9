/*
 * Keeps one child controller's view on screen beneath a tab bar and swaps it when the selection
 * changes. Index, controller and tap all lead to `show`, which brackets the swap with appearance
 * calls when the container itself is on screen. Before the view is loaded a selection is just
 * recorded, and `loadView` later puts in whichever tab is selected then.
 */
#include "system/ui/TabBarController.hpp"

#include "system/ui/Screen.hpp"

#include <algorithm>

namespace sys::ui {

std::shared_ptr<TabBar> TabBarController::tabBar() {
    if (!bar_) {
        // Made on first use, since items can be set before the view is loaded.
        bar_ = make<TabBar>();
    }
    return bar_;
}

void TabBarController::loadView() {
    auto root = make<View>(Screen::main().bounds());
    setView(root);
    if (auto selected = selectedViewController()) {
        root->addSubview(selected->view());
    }
    // Added last so that it lies over the selected view, an order `show` keeps by inserting below
    // it.
    root->addSubview(tabBar());
    layoutSelected();
}

void TabBarController::viewDidLayoutSubviews() {
    layoutSelected();
}

void TabBarController::layoutSelected() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    const Rect bounds = root->bounds();
    const double bottomSafe = root->safeAreaInsets().bottom;
    // With a root 800 high and a bottom inset of 34, the bar is 83 high and starts at 717.
    const double height = TabBar::barHeight + bottomSafe;
    tabBar()->setFrame(Rect{{0, bounds.size.height - height}, {bounds.size.width, height}});
    if (auto selected = selectedViewController()) {
        selected->setContainerSafeAreaInsets(EdgeInsets{0, 0, TabBar::barHeight, 0});
        // The view fills the root, behind the bar too; the inset set above accounts for the bar's
        // 49 points.
        selected->view()->setFrame(bounds);
    }
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                          bool) {
    auto shown = selectedViewController();
    const bool onScreen = appearanceState() != AppearanceState::disappeared && isViewLoaded();
    if (shown && onScreen) {
        shown->beginAppearanceTransition(false, false);
    }
    if (shown && shown->viewIfLoaded()) {
        shown->viewIfLoaded()->removeFromSuperview();
    }
    if (shown && onScreen) {
        shown->endAppearanceTransition();
    }
    for (const auto& old : tabs_) {
        old->willMoveToParent(nullptr);
        old->removeFromParent();
    }
    tabs_ = std::move(controllers);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& tab : tabs_) {
        addChild(tab);
        tab->didMoveToParent(this);
        items.push_back(tab->tabBarItem());
    }
    tabBar()->setItems(std::move(items));
    // Forgets the old index, which would otherwise make `show` treat a new tab as the one leaving.
    selected_ = -1;
    if (!tabs_.empty()) {
        show(0);
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < static_cast<long>(tabs_.size()) ? tabs_[selected_]
                                                                         : nullptr;
}

void TabBarController::setSelectedIndex(long index) {
    if (index < 0 || index >= static_cast<long>(tabs_.size()) || index == selected_) {
        return;
    }
    show(index);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
    auto found = std::find_if(tabs_.begin(), tabs_.end(),
                              [controller](const auto& c) { return c.get() == controller; });
    if (found != tabs_.end()) {
        setSelectedIndex(found - tabs_.begin());
    }
}

void TabBarController::tapTab(long index) {
    if (index < 0 || index >= static_cast<long>(tabs_.size())) {
        return;
    }
    // A copy, so the tab outlives a delegate call that replaces the tabs.
    auto tab = tabs_[index];
    if (delegate_ && !delegate_->shouldSelect(*this, *tab)) {
        return;
    }
    // Does nothing for the tab already selected, yet the delegate still hears of the tap.
    setSelectedIndex(index);
    if (delegate_) {
        delegate_->didSelect(*this, *tab);
    }
}

void TabBarController::show(long index) {
    // Holds this controller while the appearance calls run, as they may release its last other
    // owner.
    const std::shared_ptr<ViewController> keep = sharedAs<ViewController>();
    auto old = selectedViewController();
    auto next = tabs_[index];
    const bool onScreen = appearanceState() != AppearanceState::disappeared && isViewLoaded();
    if (onScreen) {
        if (old) {
            old->beginAppearanceTransition(false, false);
        }
        next->beginAppearanceTransition(true, false);
    }
    selected_ = index;
    tabBar()->setSelectedItem(next->tabBarItem());
    if (isViewLoaded()) {
        view()->insertSubviewBelow(next->view(), tabBar().get());
        if (old && old->viewIfLoaded()) {
            old->viewIfLoaded()->removeFromSuperview();
        }
        layoutSelected();
    }
    if (onScreen) {
        if (old) {
            old->endAppearanceTransition();
        }
        next->endAppearanceTransition();
    }
}

} // namespace sys::ui
