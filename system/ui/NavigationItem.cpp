#include "system/ui/NavigationItem.hpp"

namespace sys::ui {

void NavigationItem::setTitle(std::string title) {
    if (title_ == title) {
        return;
    }
    title_ = std::move(title);
    observers_.notify();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (titleView_ == view) {
        return;
    }
    titleView_ = std::move(view);
    observers_.notify();
}

void NavigationItem::setLargeTitleDisplayMode(LargeTitleDisplayMode mode) {
    if (largeTitleDisplayMode_ == mode) {
        return;
    }
    largeTitleDisplayMode_ = mode;
    observers_.notify();
}

void NavigationItem::setLeftBarButtonItems(Items items) {
    if (left_ == items) {
        return;
    }
    left_ = std::move(items);
    observers_.notify();
}

void NavigationItem::setRightBarButtonItems(Items items) {
    if (right_ == items) {
        return;
    }
    right_ = std::move(items);
    observers_.notify();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (back_ == item) {
        return;
    }
    back_ = std::move(item);
    observers_.notify();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hidesBackButton_ == hides) {
        return;
    }
    hidesBackButton_ = hides;
    observers_.notify();
}

} // namespace sys::ui
