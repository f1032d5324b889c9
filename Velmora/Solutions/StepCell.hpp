// One step of a solution: its number ("Step 1"), its heading and its formula.
#pragma once

#include "Velmora/Shared/BaseCell.hpp"
#include "Velmora/Solutions/LatexLabel.hpp"
#include "Velmora/Solutions/RowEntities.hpp"
#include "system/ui/Label.hpp"

namespace velmora {

class StepCell : public BaseCell {
public:
    void didInit() override;
    /// Shows the entity; the gap under the formula is 20 points with `isLastRow`, else 8.
    void configure(const StepEntity& entity, bool isLastRow);

    std::shared_ptr<sys::ui::Label> stepNumberTxt;
    std::shared_ptr<sys::ui::Label> descriptionTxt;
    std::shared_ptr<LatexLabel> latexTxt;
    /// The gap under the formula.
    double latexTxtToBottomConstraint = 8;

    /// The offered width by the height the content needs at that width.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    void layoutSubviews() override;
};

} // namespace velmora
