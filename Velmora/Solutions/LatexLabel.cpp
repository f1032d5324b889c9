/*
 * Adds the margin while measuring: a 100 by 30 formula asks for 104 by 34.
 */
#include "Velmora/Solutions/LatexLabel.hpp"

namespace velmora {

sys::ui::Size LatexLabel::sizeThatFits(sys::ui::Size size) const {
    const auto fitting = MathLabel::sizeThatFits(size);
    if (fitting.width == 0 || fitting.height == 0) {
        return fitting;
    }
    return {fitting.width + 4, fitting.height + 4};
}

} // namespace velmora
