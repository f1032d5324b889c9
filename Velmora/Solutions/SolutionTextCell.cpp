#include "Velmora/Solutions/SolutionTextCell.hpp"

#include <algorithm>
#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double inset = 16;

} // namespace

void SolutionTextCell::didInit() {
    ListCardCell::didInit();
    solutionTxt = make<LatexLabel>();
    solutionTxt->setTextAlignment(TextAlignment::center);
    viewContent->addSubview(solutionTxt);
}

double SolutionTextCell::fittingContentHeight(double width) const {
    const double formula =
        solutionTxt
            ->sizeThatFits({std::max(0.0, width - 2 * inset), std::numeric_limits<double>::max()})
            .height;
    return formula + 2 * inset;
}

void SolutionTextCell::layoutContent(const Rect& bounds) {
    solutionTxt->setFrame(Rect{
        {inset, inset},
        {std::max(0.0, bounds.width() - 2 * inset), std::max(0.0, bounds.height() - 2 * inset)}});
}

} // namespace velmora
