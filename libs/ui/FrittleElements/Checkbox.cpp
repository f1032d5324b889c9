/*
 * Keeps a checked flag and four images, and shows the image that fits the flag and the enabled
 * state. Setters store their value and call refresh, which picks the image again. A touch runs
 * toggle, which asks for permission, announces the change and then goes through setChecked;
 * calling setChecked directly skips the first two closures.
 */
#include "libs/ui/FrittleElements/Checkbox.hpp"

namespace frittleelements {

void Checkbox::didInit() {
    Control::didInit();
    checkboxImage_ = sys::ui::make<sys::ui::ImageView>();
    addSubview(checkboxImage_);
    refresh();
}

void Checkbox::setEnabledAndCheckedImg(std::shared_ptr<const sys::ui::Image> image) {
    enabledChecked_ = std::move(image);
    refresh();
}

void Checkbox::setEnabledAndNotCheckedImg(std::shared_ptr<const sys::ui::Image> image) {
    enabledUnchecked_ = std::move(image);
    refresh();
}

void Checkbox::setDisabledAndCheckedImg(std::shared_ptr<const sys::ui::Image> image) {
    disabledChecked_ = std::move(image);
    refresh();
}

void Checkbox::setDisabledAndNotCheckedImg(std::shared_ptr<const sys::ui::Image> image) {
    disabledUnchecked_ = std::move(image);
    refresh();
}

std::shared_ptr<const sys::ui::Image> Checkbox::imageForCurrentState() const {
    if (isChecked_) {
        return isEnabled() ? enabledChecked_ : disabledChecked_;
    }
    return isEnabled() ? enabledUnchecked_ : disabledUnchecked_;
}

void Checkbox::refresh() {
    // The image view is null until didInit; images set earlier are stored and shown by the refresh
    // there.
    if (checkboxImage_) {
        checkboxImage_->setImage(imageForCurrentState());
    }
}

void Checkbox::setChecked(bool checked) {
    const bool previous = isChecked_;
    isChecked_ = checked;
    refresh();
    // The flag and the image are already new when the closure runs.
    if (valueDidChange) {
        valueDidChange(*this, previous);
    }
}

void Checkbox::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    refresh();
}

void Checkbox::layoutSubviews() {
    Control::layoutSubviews();
    checkboxImage_->setFrame(bounds());
}

bool Checkbox::pointInside(sys::ui::Point point, const sys::ui::Event*) const {
    if (!isEnabled() || isHidden()) {
        return false;
    }
    const sys::ui::Rect b = bounds();
    // With bounds from 0 to 20 and insets of 10, x runs from -10 up to but not including 30.
    const double x = b.origin.x - hitTestInsets.left;
    const double y = b.origin.y - hitTestInsets.top;
    const double w = b.size.width + hitTestInsets.left + hitTestInsets.right;
    const double h = b.size.height + hitTestInsets.top + hitTestInsets.bottom;
    return point.x >= x && point.x < x + w && point.y >= y && point.y < y + h;
}

void Checkbox::touchesBegan(const sys::ui::TouchSet&, const sys::ui::Event&) {
    toggle();
}

void Checkbox::toggle() {
    if (valueShouldChange && !valueShouldChange(*this, !isChecked_)) {
        return;
    }
    if (valueWillChange) {
        // Receives the value still in force, whereas valueShouldChange got the proposed one.
        valueWillChange(*this, isChecked_);
    }
    setChecked(!isChecked_);
}

} // namespace frittleelements
