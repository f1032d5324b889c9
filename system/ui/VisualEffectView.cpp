/*
 * Keeps one content view, made during initialisation, filling the effect view's bounds at each
 * layout.
 */
#include "system/ui/VisualEffectView.hpp"

namespace sys::ui {

void VisualEffectView::didInit() {
    View::didInit();
    contentView_ = make<View>(bounds());
    addSubview(contentView_);
}

void VisualEffectView::layoutSubviews() {
    View::layoutSubviews();
    contentView_->setFrame(bounds());
}

} // namespace sys::ui
