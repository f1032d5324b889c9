// The rounded white card row of the solution and quiz lists: the list rounds the first row's top
// and the last row's bottom corners, and a block style fixes the height of the rows with and
// without a button.
#pragma once

#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/ReusableView.hpp"

#include <memory>

namespace velmora {

class BaseCell : public sys::ui::CollectionViewCell {
public:
    enum class BlockStyle { default_, button, withoutButton };

    // Heights of the button styles' rows.
    static constexpr double buttonBlockHeight = 115;
    static constexpr double withoutButtonBlockHeight = 203;
    static constexpr double cornerRadius = 12;

    using sys::ui::CollectionViewCell::CollectionViewCell;

    // The content view turns white; with a rounding flag its top, bottom or all corners are
    // rounded, without one its mask is removed.
    void layoutSubviews() override;
    // Keeps the proposed width and place; the height follows the block style: the content laid
    // out at the proposed width for `default_`, else the style's fixed height.
    sys::ui::Rect preferredLayoutAttributesFitting(const sys::ui::Rect& proposed) override;

    // Outlets of the row's nib: the card's content and the constraint of its width.
    std::weak_ptr<sys::ui::View> viewContent;
    std::weak_ptr<sys::ui::LayoutConstraint> widthOfContent;
    bool shouldRoundTopEdge = false;
    bool shouldRoundBottomEdge = false;
    BlockStyle blockStyle = BlockStyle::default_;

private:
    double fixedHeight(double height);
};

} // namespace velmora
