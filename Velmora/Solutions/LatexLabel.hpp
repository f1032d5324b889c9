// The label that typesets LaTeX in the solution lists, the problem card and the history: the
// math label with a 2-point margin on every side of a formula it fits.
#pragma once

#include "system/ui/math/MathLabel.hpp"

namespace velmora {

class LatexLabel : public sys::ui::math::MathLabel {
public:
    using MathLabel::MathLabel;

    /// The math label's fitting size, 4 points larger in both directions unless its width or
    /// height is 0 (no formula), which is answered unchanged.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
};

} // namespace velmora
