/*
 * Measures and places one formula inside a 16-point margin. sizeThatFits and layoutSubviews
 * subtract the same margins, so the formula is given the height it asked for.
 */
#include "Velmora/Solutions/SolutionTextCell.hpp"

#include <algorithm>
#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double inset = 16;

} // namespace

void SolutionTextCell::didInit() {
    BaseCell::didInit();
    viewContent = contentView();
    solutionTxt = make<LatexLabel>();
    solutionTxt->setTextAlignment(TextAlignment::center);
    contentView()->addSubview(solutionTxt);
}

Size SolutionTextCell::sizeThatFits(Size size) const {
    const double width = size.width;
    const double formula =
        solutionTxt
            ->sizeThatFits({std::max(0.0, width - 2 * inset), std::numeric_limits<double>::max()})
            .height;
    // A row 320 wide measures the formula at 288; if that needs 40, the row is 72 high. Widths
    // under 32 measure it at 0.
    return {size.width, formula + 2 * inset};
}

void SolutionTextCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    solutionTxt->setFrame(Rect{
        {inset, inset},
        {std::max(0.0, bounds.width() - 2 * inset), std::max(0.0, bounds.height() - 2 * inset)}});
}

} // namespace velmora
