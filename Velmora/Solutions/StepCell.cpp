/*
 * Stacks a step's number, optional description and formula in one column. Measuring and placing
 * walk down the same insets and gaps, so a change to one has to be made in the other or the
 * formula gets the wrong height. configure must run before measuring, as the texts and the bottom
 * gap set the result.
 */
#include "Velmora/Solutions/StepCell.hpp"

#include "Velmora/Shared/HexColor.hpp"

#include <algorithm>
#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double inset = 16;
constexpr double gap = 4;

// The unlimited height lets the view report all it needs at this width.
double fittingHeight(const View& view, double width) {
    return view.sizeThatFits({width, std::numeric_limits<double>::max()}).height;
}

} // namespace

void StepCell::didInit() {
    BaseCell::didInit();
    viewContent = contentView();
    stepNumberTxt = make<Label>();
    stepNumberTxt->setFont(Font::boldSystemFont(15));
    stepNumberTxt->setTextColor(colorWithHex("#0084ff"));
    contentView()->addSubview(stepNumberTxt);

    descriptionTxt = make<Label>();
    descriptionTxt->setFont(Font::systemFont(15));
    descriptionTxt->setTextColor(colorWithHex("#5c6170"));
    // Zero removes the line limit, so a long description wraps and makes the row taller.
    descriptionTxt->setNumberOfLines(0);
    contentView()->addSubview(descriptionTxt);

    latexTxt = make<LatexLabel>();
    latexTxt->setTextAlignment(TextAlignment::center);
    contentView()->addSubview(latexTxt);
}

void StepCell::configure(const StepEntity& entity, bool isLastRow) {
    stepNumberTxt->setText(entity.number);
    descriptionTxt->setText(entity.description.value_or(""));
    latexTxt->setLatex(entity.latex);
    latexTxt->setFontSize(20);
    latexTxtToBottomConstraint = isLastRow ? 20 : 8;
    setNeedsLayout();
}

Size StepCell::sizeThatFits(Size size) const {
    const double width = size.width;
    const double inner = std::max(0.0, width - 2 * inset);
    double height = inset + fittingHeight(*stepNumberTxt, inner);
    // A missing or empty description adds neither its height nor its gap.
    if (!descriptionTxt->text().value_or("").empty()) {
        height += gap + fittingHeight(*descriptionTxt, inner);
    }
    // With heights 18, 36 and 40 and a bottom gap of 8, the row is 16 + 18 + 4 + 36 + 4 + 40 + 8 =
    // 126, or 86 without the description.
    return {size.width,
            height + gap + fittingHeight(*latexTxt, inner) + latexTxtToBottomConstraint};
}

void StepCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    const double inner = std::max(0.0, bounds.width() - 2 * inset);
    double y = inset;
    const double number = fittingHeight(*stepNumberTxt, inner);
    stepNumberTxt->setFrame(Rect{{inset, y}, {inner, number}});
    y += number;
    const bool hasDescription = !descriptionTxt->text().value_or("").empty();
    const double description = hasDescription ? fittingHeight(*descriptionTxt, inner) : 0;
    y += hasDescription ? gap : 0;
    descriptionTxt->setFrame(Rect{{inset, y}, {inner, description}});
    y += description + gap;
    // The formula takes what is left: in that 126-point row y is 78, and 126 - 78 - 8 gives back
    // 40. A row too short for it gets 0, not a negative height.
    latexTxt->setFrame(
        Rect{{inset, y}, {inner, std::max(0.0, bounds.height() - y - latexTxtToBottomConstraint)}});
}

} // namespace velmora
