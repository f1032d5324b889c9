/*
 * Each setter passes its field and the new value through the observers, while press() reads the
 * fields without notifying.
 */
#include "system/ui/BarButtonItem.hpp"

namespace sys::ui {

void BarButtonItem::setTitle(std::string title) {
    observers_.change(title_, std::move(title));
}

void BarButtonItem::setImage(std::shared_ptr<const Image> image) {
    observers_.change(image_, std::move(image));
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    observers_.change(style_, std::move(style));
}

void BarButtonItem::setEnabled(bool enabled) {
    observers_.change(enabled_, std::move(enabled));
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    observers_.change(customView_, std::move(view));
}

void BarButtonItem::press() {
    if (!enabled_ || !action_) {
        return;
    }
    // The lock keeps the target alive during the call; if the target is already gone, the press
    // does nothing.
    if (auto target = target_.lock()) {
        target->perform(*action_, this);
    }
}

} // namespace sys::ui
