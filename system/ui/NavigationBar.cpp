/*
 * Keeps the stack of items and the bar's settings, and leaves the drawing to content_. Setters
 * that change what is drawn store the value and call refresh, which rebuilds and places the views
 * and then marks the superview for layout. New items pass through watchItems first, so a later
 * change in a shown item leads back to the same rebuild. A new background extension only asks for
 * layout, since it needs no new views.
 */
#include "system/ui/NavigationBar.hpp"

namespace sys::ui {

void NavigationBar::didInit() {
    View::didInit();
    refresh();
}

bool NavigationBar::showsLargeTitle() const {
    if (!prefersLargeTitles_) {
        return false;
    }
    // Goes from the top item down, and the first one that isn't automatic decides. With never,
    // automatic, automatic from bottom to top the answer is false; with automatic throughout, or
    // no items, it is true.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        switch ((*it)->largeTitleDisplayMode()) {
        case LargeTitleDisplayMode::always:
            return true;
        case LargeTitleDisplayMode::never:
            return false;
        case LargeTitleDisplayMode::automatic:
            break;
        }
    }
    return true;
}

void NavigationBar::setPrefersLargeTitles(bool prefers) {
    prefersLargeTitles_ = prefers;
    refresh();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    refresh();
}

void NavigationBar::setShowsHairline(bool shows) {
    showsHairline_ = shows;
    refresh();
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    items_ = std::move(items);
    watchItems();
    refresh();
}

void NavigationBar::goBack() {
    if (backAction_) {
        // The action has to change the items itself, as NavigationController does by popping and
        // then calling setItems.
        backAction_();
    } else if (items_.size() > 1) {
        items_.pop_back();
        watchItems();
        refresh();
    }
}

void NavigationBar::setBackgroundExtension(double points) {
    // NavigationController sets this whenever it lays out its top, so an equal value must not ask
    // for another layout.
    if (points != backgroundExtension_) {
        backgroundExtension_ = points;
        setNeedsLayout();
    }
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    content_.layout(*this);
}

void NavigationBar::watchItems() {
    const auto changed = [weak = weakAs<NavigationBar>()] {
        if (const auto bar = weak.lock()) {
            // Watches are renewed first because the change may have brought in other bar button
            // items.
            bar->watchItems();
            bar->refresh();
        }
    };
    std::vector<std::shared_ptr<void>> watches;
    if (const auto top = topItem()) {
        watches.push_back(top->observeChanges(changed));
        for (const auto* side : {&top->leftBarButtonItems(), &top->rightBarButtonItems()}) {
            for (const auto& item : *side) {
                watches.push_back(item->observeChanges(changed));
            }
        }
    }
    if (const auto back = backItem()) {
        watches.push_back(back->observeChanges(changed));
        if (const auto backButton = back->backBarButtonItem()) {
            watches.push_back(backButton->observeChanges(changed));
        }
    }
    watches_ = std::move(watches);
}

void NavigationBar::refresh() {
    content_.rebuild(*this);
    content_.layout(*this);
    // The bar's height follows the large title, which the controller that places it reads.
    if (const auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

} // namespace sys::ui
