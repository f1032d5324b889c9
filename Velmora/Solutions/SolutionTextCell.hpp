// The row that shows a solution's formula, centred.
#pragma once

#include "Velmora/Shared/BaseCell.hpp"
#include "Velmora/Solutions/LatexLabel.hpp"

namespace velmora {

class SolutionTextCell : public BaseCell {
public:
    void didInit() override;

    std::shared_ptr<LatexLabel> solutionTxt;

    /// The offered width by the height the content needs at that width.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    void layoutSubviews() override;
};

} // namespace velmora
