/*
 * Runs the base layout first, so the check compares the bounds with the content size that layout
 * leaves.
 */
#include "Velmora/Shared/DynamicHeightCollectionView.hpp"

namespace velmora {

void DynamicHeightCollectionView::layoutSubviews() {
    sys::ui::CollectionView::layoutSubviews();
    if (bounds().size != intrinsicContentSize()) {
        invalidateIntrinsicContentSize();
    }
}

} // namespace velmora
