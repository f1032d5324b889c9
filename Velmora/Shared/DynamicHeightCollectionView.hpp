// A collection view as tall as its content: its intrinsic size is its content size, so the
// container that holds it grows and shrinks with its rows.
#pragma once

#include "system/ui/CollectionView.hpp"

namespace velmora {

class DynamicHeightCollectionView : public sys::ui::CollectionView {
public:
    using sys::ui::CollectionView::CollectionView;
    sys::ui::Size intrinsicContentSize() const override { return contentSize(); }
    // After the layout pass, a bounds size other than the content size invalidates the
    // intrinsic size, so the container sizes the view again.
    void layoutSubviews() override;
};

} // namespace velmora
