// Geometry conveniences: rounding lengths and rectangles to the screen's pixel grid, rectangle
// edges, centres and relative insets, and sizes built, scaled and written as text.
#pragma once

#include "system/foundation/RoundingRule.hpp"
#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Rect.hpp"
#include "system/ui/geometry/Size.hpp"

#include <optional>
#include <string>

namespace tamblin {

// The length times the main screen's scale, rounded with the rule, divided by the scale. The
// scale is read on the main thread: from another thread these block until the main thread has
// answered, so they must not be called from a thread the main thread is waiting for.
double pixelRounded(double length, sys::RoundingRule rule);
void pixelRound(double& length, sys::RoundingRule rule);
// Origin x, origin y, width and height each rounded to the pixel grid.
sys::ui::Rect pixelRounded(const sys::ui::Rect& rect, sys::RoundingRule rule);
void pixelRound(sys::ui::Rect& rect, sys::RoundingRule rule);

sys::ui::Point center(const sys::ui::Rect& rect);
// Origin plus size as stored (a negative size is not normalised).
double right(const sys::ui::Rect& rect);
double bottom(const sys::ui::Rect& rect);
// Inset by fractions of the smaller of width and height.
sys::ui::Rect insetBy(const sys::ui::Rect& rect, double relativeDx, double relativeDy);
// The rectangle of the size whose centre is the point.
sys::ui::Rect makeRect(sys::ui::Size size, sys::ui::Point center);

// Width and height times the scale, or the main screen's scale when none is given.
sys::ui::Size scaled(sys::ui::Size size, std::optional<double> by = std::nullopt);
sys::ui::Size squareSize(double length);
// "375.0x667.0": each number in the platform's standard text of a double.
std::string description(sys::ui::Size size);

} // namespace tamblin
