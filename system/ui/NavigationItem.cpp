/*
 * Passes each new value through the item's ChangeObservers together with the field it belongs to,
 * so that a bar watching the item learns of it and rebuilds; assigning a field directly would
 * leave the bar out of date.
 */
#include "system/ui/NavigationItem.hpp"

namespace sys::ui {

void NavigationItem::setTitle(std::string title) {
    observers_.change(title_, std::move(title));
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    observers_.change(titleView_, std::move(view));
}

void NavigationItem::setLargeTitleDisplayMode(LargeTitleDisplayMode mode) {
    observers_.change(largeTitleDisplayMode_, std::move(mode));
}

// The single-item setter ends up here too, with null turned into an empty list.
void NavigationItem::setLeftBarButtonItems(Items items) {
    observers_.change(left_, std::move(items));
}

void NavigationItem::setRightBarButtonItems(Items items) {
    observers_.change(right_, std::move(items));
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    observers_.change(back_, std::move(item));
}

void NavigationItem::setHidesBackButton(bool hides) {
    observers_.change(hidesBackButton_, std::move(hides));
}

} // namespace sys::ui
