#include "system/ui/math/MathBoxes.hpp"

#include <algorithm>

namespace sys::ui::math {

namespace {

// Bounds the repetitions of an assembly's extenders whatever size is asked for.
constexpr int maximumRepetitions = 10000;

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
    const auto pieces = [&](int r) { return fixedCount + r * extenderCount; };
    const auto longest = [&](int r) {
        return fixedLength + r * extenderLength - minOverlap * std::max(0, pieces(r) - 1);
    };
    while (extenderCount > 0 && longest(repetitions) < height && repetitions < maximumRepetitions) {
        ++repetitions;
    }

    std::vector<GlyphPart> sequence;
    for (const auto& part : parts) {
        for (int i = 0; i < (part.extender ? repetitions : 1); ++i) {
            sequence.push_back(part);
        }
    }
    // Like TeX's extensible delimiters, the pieces join with the least overlap: the assembly
    // reaches the height or passes it by less than one more extender.
    const double overlap = minOverlap;

    std::vector<MathBox> children;
    double start = 0;
    for (const auto& part : sequence) {
        MathBox piece = glyphBox(font, part.glyph, fontSize);
        if (vertical) {
            piece.y = start + piece.descent;
        } else {
            piece.x = start;
        }
        start += part.fullAdvance * fontSize - overlap;
        children.push_back(std::move(piece));
    }
    return enclose(std::move(children));
}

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

MathBox stretchHorizontally(const MathFont& font, GlyphId glyph, double width, double fontSize) {
    return stretch(font, glyph, width, fontSize, false);
}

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

MathBox ruleBox(double width, double thickness, BoxRole role) {
    MathBox box;
    box.kind = MathBox::Kind::rule;
    box.role = role;
    box.width = width;
    box.ascent = thickness;
    return box;
}

MathBox enclose(std::vector<MathBox> children) {
    MathBox box;
    bool first = true;
    for (const auto& child : children) {
        const double ascent = child.y + child.ascent;
        const double descent = child.descent - child.y;
        box.width = first ? child.x + child.width : std::max(box.width, child.x + child.width);
        box.ascent = first ? ascent : std::max(box.ascent, ascent);
        box.descent = first ? descent : std::max(box.descent, descent);
        first = false;
    }
    box.children = std::move(children);
    return box;
}

} // namespace sys::ui::math
