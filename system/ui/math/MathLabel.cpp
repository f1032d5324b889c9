/*
 * Keeps a typeset formula in step with the label's text, size and mode, and draws it inside the
 * insets. A change to one of these fetches the formula again and asks for layout; sizing and
 * drawing then read the stored result.
 */
#include "system/ui/math/MathLabel.hpp"

#include "system/ui/math/MathDrawing.hpp"

namespace sys::ui::math {

namespace {

// Gives error() something lasting to refer to when there is no formula.
const std::optional<std::string> noError;

} // namespace

void MathLabel::setLatex(std::string latex) {
    latex_ = std::move(latex);
    typeset();
}

void MathLabel::setFontSize(double fontSize) {
    fontSize_ = fontSize;
    typeset();
}

void MathLabel::setContentInsets(EdgeInsets insets) {
    contentInsets_ = insets;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void MathLabel::setLabelMode(MathLabelMode mode) {
    labelMode_ = mode;
    typeset();
}

void MathLabel::typeset() {
    formula_ = latex_.empty()
                   ? nullptr
                   : MathLayoutCache::shared().formula(latex_, fontSize_,
                                                       labelMode_ == MathLabelMode::display
                                                           ? MathStyle::display
                                                           : MathStyle::text);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

const std::optional<std::string>& MathLabel::error() const {
    return formula_ ? formula_->error : noError;
}

// The pointer belongs to the stored formula, so it must not be kept across a setter that typesets
// again.
const MathBox* MathLabel::formulaBox() const {
    return formula_ && formula_->box ? &*formula_->box : nullptr;
}

Size MathLabel::intrinsicContentSize() const {
    const MathBox* box = formulaBox();
    if (!box) {
        return {0, 0};
    }
    return {box->width + contentInsets_.left + contentInsets_.right,
            box->ascent + box->descent + contentInsets_.top + contentInsets_.bottom};
}

Size MathLabel::sizeThatFits(Size) const {
    return intrinsicContentSize();
}

void MathLabel::draw(DrawingContext& context) const {
    const MathBox* box = formulaBox();
    if (!box) {
        return;
    }
    const Rect area = bounds();
    const double available = area.size.width - contentInsets_.left - contentInsets_.right;
    // With a width of 100, insets of 10 and a box of 60, the room is 20 and centring starts at 20.
    // Clamping at zero keeps a wider formula at the left inset.
    const double room = std::max(0.0, available - box->width);
    double x = contentInsets_.left;
    if (textAlignment_ == TextAlignment::center) {
        x += room / 2;
    } else if (textAlignment_ == TextAlignment::right) {
        x += room;
    }
    const double height = area.size.height - contentInsets_.top - contentInsets_.bottom;
    const double top = contentInsets_.top + (height - box->ascent - box->descent) / 2;
    // The origin is the baseline, hence the ascent added to the box's top.
    drawMathBox(*box, context, Point{x, top + box->ascent}, textColor_);
}

} // namespace sys::ui::math
