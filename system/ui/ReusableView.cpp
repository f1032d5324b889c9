/*
 * Sizes list views through their constraints and gives each collection cell a content view that
 * fills it.
 */
#include "system/ui/ReusableView.hpp"

#include "system/ui/LayoutConstraint.hpp"

namespace sys::ui {

Size ReusableView::preferredSize(Size target, bool horizontal) {
    // The required side is held at the target and the other shrinks or grows to fit: height in a
    // vertical list, width in a horizontal one.
    const float fitting = LayoutPriority::fittingSizeLevel;
    const float required = LayoutPriority::required;
    return horizontal ? systemLayoutSizeFitting(target, fitting, required)
                      : systemLayoutSizeFitting(target, required, fitting);
}

void CollectionViewCell::didInit() {
    ReusableView::didInit();
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(flexibleWidth | flexibleHeight);
    addSubview(contentView_);
}

Rect CollectionViewCell::preferredLayoutAttributesFitting(const Rect& proposed) {
    // Neither side is required, so the proposed size is only an estimate.
    return {proposed.origin,
            systemLayoutSizeFitting(proposed.size, LayoutPriority::fittingSizeLevel,
                                    LayoutPriority::fittingSizeLevel)};
}

void CollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    ReusableView::layoutSubviews();
}

} // namespace sys::ui
