/*
 * Keeps the indicator's visibility in step with its animating state and derives its size from the
 * style. Starting always shows it; stopping hides it only when hidesWhenStopped_ is set.
 */
#include "system/ui/ActivityIndicatorView.hpp"

namespace sys::ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : style_(style) {}

void ActivityIndicatorView::didInit() {
    View::didInit();
    setHidden(true);
    // Keeps the origin and takes the size of the style given to the constructor.
    setFrame(Rect{frame().origin, intrinsicContentSize()});
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    invalidateIntrinsicContentSize();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating, the new setting is only stored and takes effect at the next stop.
    if (!animating_) {
        setHidden(hides);
    }
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    return style_ == ActivityIndicatorStyle::large ? Size{37, 37} : Size{20, 20};
}

} // namespace sys::ui
