/*
 * Grows a button's touch area to a minimum size by testing the point against the bounds, widened
 * evenly on both sides along each axis that falls short.
 */
#include "libs/ui/FrittleElements/UIButtonWithMinimumHitArea.hpp"

#include <algorithm>

namespace frittleelements {

bool UIButtonWithMinimumHitArea::pointInside(sys::ui::Point point, const sys::ui::Event*) const {
    const sys::ui::Rect b = bounds();
    // A 20-wide button short of 44 gains 24, 12 a side, so x runs from -12 up to but excluding 32;
    // a wide enough one gains 0.
    const double extraWidth = std::max(0.0, minimumHitAreaSize.width - b.size.width);
    const double extraHeight = std::max(0.0, minimumHitAreaSize.height - b.size.height);
    const sys::ui::Rect area{{b.origin.x - extraWidth / 2, b.origin.y - extraHeight / 2},
                             {b.size.width + extraWidth, b.size.height + extraHeight}};
    return point.x >= area.origin.x && point.x < area.origin.x + area.size.width &&
           point.y >= area.origin.y && point.y < area.origin.y + area.size.height;
}

} // namespace frittleelements
