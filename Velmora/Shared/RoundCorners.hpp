// Rounding some of a view's corners with a mask: the rounded shape of its current bounds.
#pragma once

#include "system/ui/BezierPath.hpp"
#include "system/ui/View.hpp"

namespace velmora {

// The rectangle with the corners of `corners` (`sys::ui::CornerMask` bits: minXMinY is the
// top-left corner) rounded by `radius`, clamped to half the shorter side; the others square.
sys::ui::BezierPath roundedRectPath(const sys::ui::Rect& rect, unsigned corners, double radius);

// Masks the view with a shape layer of that path over its bounds at the time of the call; a
// later change of the bounds keeps the old mask until it is called again.
void roundCorners(sys::ui::View& view, unsigned corners, double radius);

} // namespace velmora
