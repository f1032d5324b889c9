// The base of every solution-list cell: a white card row. A section's rows together make one
// card, rounded at the top of its first row and at the bottom of its last. Rows of the default
// style fit their content at the list's width; the solution text and image rows take the fixed
// height of their block style. Cells lay their content out by frames inside `viewContent`.
#pragma once

#include "system/ui/ReusableView.hpp"

#include <memory>

namespace velmora {

class ListCardCell : public sys::ui::CollectionViewCell {
public:
    enum class BlockStyle { standard, button, withoutButton };
    static constexpr double buttonBlockHeight = 115;
    static constexpr double withoutButtonBlockHeight = 203;
    static constexpr double cornerRadius = 12;

    void didInit() override;
    void layoutSubviews() override;
    /// The list's width by the style's height (the content's height in the default style).
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;

    /// The card's content view: white, its corners rounded by the two flags.
    std::shared_ptr<sys::ui::View> viewContent;
    /// The width the row takes: the list's, set by the list as it configures the row.
    double widthOfContent = 0;
    bool shouldRoundTopEdge = false;
    bool shouldRoundBottomEdge = false;
    BlockStyle blockStyle = BlockStyle::standard;

protected:
    /// The height the content needs at `width`, for rows of the default style.
    virtual double fittingContentHeight(double width) const = 0;
    /// Places the subviews of `viewContent` in `bounds`.
    virtual void layoutContent(const sys::ui::Rect& bounds) = 0;
};

} // namespace velmora
