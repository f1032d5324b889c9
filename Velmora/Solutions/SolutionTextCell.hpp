// The row that shows a solution's formula, centred.
#pragma once

#include "Velmora/Solutions/LatexLabel.hpp"
#include "Velmora/Solutions/ListCardCell.hpp"

namespace velmora {

class SolutionTextCell : public ListCardCell {
public:
    void didInit() override;

    std::shared_ptr<LatexLabel> solutionTxt;

protected:
    double fittingContentHeight(double width) const override;
    void layoutContent(const sys::ui::Rect& bounds) override;
};

} // namespace velmora
