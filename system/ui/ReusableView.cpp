#include "system/ui/ReusableView.hpp"

#include "system/ui/LayoutConstraint.hpp"

namespace sys::ui {

Size ReusableView::preferredSize(Size target, bool horizontal) {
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

void CollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    ReusableView::layoutSubviews();
}

} // namespace sys::ui
