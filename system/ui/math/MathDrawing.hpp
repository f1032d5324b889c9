// Draws typeset boxes with Cairo: glyphs of the math font and filled rules.
#pragma once

#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/Point.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/math/MathBox.hpp"

namespace sys::ui::math {

// Draws the box with its baseline's left end at `origin` (in the context's coordinates, y
// downwards).
void drawMathBox(const MathBox& box, DrawingContext& context, Point origin, const Color& color);

} // namespace sys::ui::math
