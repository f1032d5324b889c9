// The typeset formula: TeX's boxes. Each box has a width, a height above and a depth below its
// baseline, and sits in its parent with its baseline origin at (x, y), y upwards. A box is a
// glyph of the math font, a filled rule, a stroke across the box, or a list of boxes; a role
// names the part of a construct it is, so drawing, tests and tools can find it.
#pragma once

#include "system/ui/geometry/Color.hpp"
#include "system/ui/math/MathFont.hpp"

#include <optional>
#include <vector>

namespace sys::ui::math {

enum class BoxRole {
    none,
    numerator,
    denominator,
    fractionRule,
    superscript,
    prime,
    subscript,
    upperLimit,
    lowerLimit,
    radicalSign,
    radicalDegree,
    radicand,
    radicalRule,
    leftDelimiter,
    rightDelimiter,
    accent,
    brace,
    frame,
    // The word space that sets prose apart from the maths beside it.
    wordSpace,
    bar,
    tableRule,
    arrow,
    cancel,
};

struct MathBox {
    // A stroke: a line `lineWidth` wide from the box's lower left to its upper right corner.
    enum class Kind { list, glyph, rule, stroke };

    Kind kind = Kind::list;
    BoxRole role = BoxRole::none;
    double x = 0;
    double y = 0;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    // How far the glyph leans past its width (for the superscript after it).
    double italicCorrection = 0;
    // A glyph box: the glyph and the size it is drawn at, in points.
    GlyphId glyph = 0;
    double fontSize = 0;
    double lineWidth = 0;
    // The box and what it holds are drawn in this colour rather than the formula's.
    std::optional<Color> color;
    std::vector<MathBox> children;
};

} // namespace sys::ui::math
