// Building boxes: glyphs, rules, lists around positioned boxes, and stretchy glyphs (a delimiter
// or radical sign grown to a size, first through the font's bigger variants, then built from the
// pieces of its glyph assembly, whose joins overlap so that it is as long as asked).
#pragma once

#include "system/ui/math/MathBox.hpp"

namespace sys::ui::math {

// A glyph box at `fontSize` points.
MathBox glyphBox(const MathFont& font, GlyphId glyph, double fontSize);

// The glyph grown vertically to at least `height` points (ascent plus descent) when the font
// can: the first variant that is big enough, else an assembly of its parts; the biggest
// variant when neither reaches.
MathBox stretchVertically(const MathFont& font, GlyphId glyph, double height, double fontSize);

// The glyph grown horizontally to `width` points: an assembly of that length when the font's
// can be so short, else the variant nearest the width (a brace or arrow neither overhangs
// its body nor falls short of it by more than half a step between variants).
MathBox stretchHorizontally(const MathFont& font, GlyphId glyph, double width, double fontSize);

// The vertical variant nearest `height` points (a delimiter of a nominal size, \big), or the
// glyph stretched when the height is past its biggest variant.
MathBox nearestVertically(const MathFont& font, GlyphId glyph, double height, double fontSize);

// The widest horizontal variant of the glyph that is no wider than `width` points.
MathBox widestVariantWithin(const MathFont& font, GlyphId glyph, double width, double fontSize);

// A rule `thickness` points high standing on its baseline.
MathBox ruleBox(double width, double thickness, BoxRole role);

// A list box around positioned children, its extent theirs.
MathBox enclose(std::vector<MathBox> children);

} // namespace sys::ui::math
