/*
 * Turns glyphs of the math font into boxes: a glyph at a given size, a glyph grown to a length, a
 * rule, or a box round other boxes. Growing draws on two sources, the font's ready-made larger
 * variants and an assembly of overlapping parts, and the public functions differ in which they try
 * first and whether the result may fall short. The font's measures are multiplied by the font size
 * on the way into a box. Nothing is kept between calls.
 */
#include "system/ui/math/MathBoxes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sys::ui::math {

namespace {

// Bounds the repetitions of an assembly's extenders whatever size is asked for.
constexpr int maximumRepetitions = 10000;

// How far the pieces may overlap at most: each join as far as the shorter of the two
// connectors that meet there, and never less than the font's least overlap.
double greatestOverlap(const std::vector<GlyphPart>& sequence, double minOverlap, double fontSize) {
    double greatest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        greatest =
            std::min(greatest,
                     std::min(sequence[i - 1].endConnector, sequence[i].startConnector) * fontSize);
    }
    // The lower limit also keeps the bounds given to std::clamp in assemble in order, which it
    // requires.
    return std::max(greatest, minOverlap);
}

// `height` is the length along the direction of growth, so it is a width when `vertical` is false.
// The result can be shorter, if there are no extenders to repeat, or longer, if the connectors do
// not allow enough overlap.
MathBox assemble(const MathFont& font, const std::vector<GlyphPart>& parts, double height,
                 double fontSize, bool vertical) {
    const double minOverlap = font.minConnectorOverlap(vertical) * fontSize;
    double fixedLength = 0;
    double extenderLength = 0;
    int fixedCount = 0;
    int extenderCount = 0;
    for (const auto& part : parts) {
        (part.extender ? extenderLength : fixedLength) += part.fullAdvance * fontSize;
        ++(part.extender ? extenderCount : fixedCount);
    }
    // The fewest repetitions of the extenders that reach the height with the least overlap.
    int repetitions = 0;
    // All extenders are repeated equally often, so each repetition adds extenderCount pieces.
    const auto pieces = [&](int r) { return fixedCount + r * extenderCount; };
    const auto longest = [&](int r) {
        return fixedLength + r * extenderLength - minOverlap * std::max(0, pieces(r) - 1);
    };
    // The cap ends the loop when an extender is no longer than the overlap, as repeating it then
    // adds no length.
    while (extenderCount > 0 && longest(repetitions) < height && repetitions < maximumRepetitions) {
        ++repetitions;
    }

    std::vector<GlyphPart> sequence;
    for (const auto& part : parts) {
        for (int i = 0; i < (part.extender ? repetitions : 1); ++i) {
            sequence.push_back(part);
        }
    }
    // The joins share what the pieces pass the length by, so that the assembly is as long as
    // asked within what its connectors allow.
    const double joins = static_cast<double>(std::max<std::size_t>(sequence.size(), 1) - 1);
    // With fixed parts of 5 and 5, an extender of 4, a least overlap of 1 and a height of 14, two
    // repetitions reach 18 - 3 = 15. The excess of 1 over three joins makes each overlap 1.33, and
    // 18 - 4 is 14.
    const double excess = longest(repetitions) - height;
    const double overlap = joins > 0 ? std::clamp(minOverlap + excess / joins, minOverlap,
                                                  greatestOverlap(sequence, minOverlap, fontSize))
                                     : minOverlap;

    std::vector<MathBox> children;
    double start = 0;
    for (const auto& part : sequence) {
        MathBox piece = glyphBox(font, part.glyph, fontSize);
        if (vertical) {
            // y runs upwards from the baseline, so raising the piece by its descent puts its lower
            // edge at `start`.
            piece.y = start + piece.descent;
        } else {
            piece.x = start;
        }
        start += part.fullAdvance * fontSize - overlap;
        children.push_back(std::move(piece));
    }
    return enclose(std::move(children));
}

// The variant whose length is nearest to `length`.
MathBox nearest(const MathFont& font, GlyphId glyph, double length, double fontSize,
                bool vertical) {
    // Stays the glyph itself when the font has no variants. On a tie the earlier variant is kept.
    GlyphId chosen = glyph;
    double distance = std::numeric_limits<double>::infinity();
    for (const auto& variant : font.variants(glyph, vertical)) {
        const double off = std::abs(variant.advance * fontSize - length);
        if (off < distance) {
            distance = off;
            chosen = variant.glyph;
        }
    }
    return glyphBox(font, chosen, fontSize);
}

// The shortest length the assembly of the parts reaches, its pieces overlapping as far as
// they can.
double shortestAssembly(const MathFont& font, const std::vector<GlyphPart>& parts, bool vertical) {
    // Extenders are left out because assemble may repeat them zero times.
    std::vector<GlyphPart> fixed;
    double length = 0;
    for (const auto& part : parts) {
        if (!part.extender) {
            fixed.push_back(part);
            length += part.fullAdvance;
        }
    }
    // A size of 1 keeps the result in ems; the caller multiplies it by the font size.
    const double overlap = greatestOverlap(fixed, font.minConnectorOverlap(vertical), 1);
    return length - overlap * static_cast<double>(std::max<std::size_t>(fixed.size(), 1) - 1);
}

// Takes the first variant that is long enough, which is the smallest such one when the font lists
// them in ascending order. Next comes the assembly, and failing that the last variant, which may
// be too short.
MathBox stretch(const MathFont& font, GlyphId glyph, double length, double fontSize,
                bool vertical) {
    const auto variants = font.variants(glyph, vertical);
    for (const auto& variant : variants) {
        if (variant.advance * fontSize >= length) {
            return glyphBox(font, variant.glyph, fontSize);
        }
    }
    const auto parts = font.assembly(glyph, vertical);
    if (!parts.empty()) {
        return assemble(font, parts, length, fontSize, vertical);
    }
    return glyphBox(font, variants.empty() ? glyph : variants.back().glyph, fontSize);
}

} // namespace

MathBox glyphBox(const MathFont& font, GlyphId glyph, double fontSize) {
    const GlyphMetrics metrics = font.metrics(glyph);
    MathBox box;
    box.kind = MathBox::Kind::glyph;
    box.glyph = glyph;
    box.fontSize = fontSize;
    box.width = metrics.advance * fontSize;
    box.ascent = metrics.ascent * fontSize;
    box.descent = metrics.descent * fontSize;
    box.italicCorrection = metrics.italicCorrection * fontSize;
    return box;
}

MathBox stretchVertically(const MathFont& font, GlyphId glyph, double height, double fontSize) {
    return stretch(font, glyph, height, fontSize, true);
}

// Tries the assembly before the variants, the other way round from stretchVertically, and
// otherwise settles for the nearest variant, which may be narrower or wider than asked.
MathBox stretchHorizontally(const MathFont& font, GlyphId glyph, double width, double fontSize) {
    const auto parts = font.assembly(glyph, false);
    if (!parts.empty() && width >= shortestAssembly(font, parts, false) * fontSize) {
        return assemble(font, parts, width, fontSize, false);
    }
    return nearest(font, glyph, width, fontSize, false);
}

MathBox nearestVertically(const MathFont& font, GlyphId glyph, double height, double fontSize) {
    const auto variants = font.variants(glyph, true);
    // Beyond the last variant the nearest one could fall far short, so the glyph is stretched
    // instead.
    if (variants.empty() || height > variants.back().advance * fontSize) {
        return stretchVertically(font, glyph, height, fontSize);
    }
    return nearest(font, glyph, height, fontSize, true);
}

// Stops at the first variant that is too wide, so it relies on ascending order. With variants of
// 1, 1.5 and 2.2 em at size 10, a width of 20 gives the second. If none fits, the glyph itself is
// used even when it is wider.
MathBox widestVariantWithin(const MathFont& font, GlyphId glyph, double width, double fontSize) {
    GlyphId chosen = glyph;
    for (const auto& variant : font.variants(glyph, false)) {
        if (variant.advance * fontSize > width) {
            break;
        }
        chosen = variant.glyph;
    }
    return glyphBox(font, chosen, fontSize);
}

// The rule stands on its baseline with no depth, so its y is its lower edge.
MathBox ruleBox(double width, double thickness, BoxRole role) {
    MathBox box;
    box.kind = MathBox::Kind::rule;
    box.role = role;
    box.width = width;
    box.ascent = thickness;
    return box;
}

// The children keep their positions, and the width is measured from the box's own origin. An empty
// list gives a box of no size.
MathBox enclose(std::vector<MathBox> children) {
    MathBox box;
    bool first = true;
    for (const auto& child : children) {
        const double ascent = child.y + child.ascent;
        const double descent = child.descent - child.y;
        // The first child sets the measures instead of being compared with 0, as they may be
        // negative: a child raised by 5 with no descent gives a descent of -5, which a start at 0
        // would hide.
        box.width = first ? child.x + child.width : std::max(box.width, child.x + child.width);
        box.ascent = first ? ascent : std::max(box.ascent, ascent);
        box.descent = first ? descent : std::max(box.descent, descent);
        first = false;
    }
    box.children = std::move(children);
    return box;
}

} // namespace sys::ui::math
