#include "system/ui/BarButtonItem.hpp"

namespace sys::ui {

void BarButtonItem::setTitle(std::string title) {
    if (title_ == title) {
        return;
    }
    title_ = std::move(title);
    observers_.notify();
}

void BarButtonItem::setImage(std::shared_ptr<const Image> image) {
    if (image_ == image) {
        return;
    }
    image_ = std::move(image);
    observers_.notify();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    if (style_ == style) {
        return;
    }
    style_ = style;
    observers_.notify();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    observers_.notify();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    if (customView_ == view) {
        return;
    }
    customView_ = std::move(view);
    observers_.notify();
}

void BarButtonItem::press() {
    if (!enabled_ || !action_) {
        return;
    }
    if (auto target = target_.lock()) {
        target->perform(*action_, this);
    }
}

} // namespace sys::ui
