// The typesetter's constructs: fractions and stacks, radicals, delimiters, accents, bars,
// stretched braces and arrows, and frames.
#include "system/ui/math/MathBoxes.hpp"
#include "system/ui/math/MathTypesetter.hpp"

#include <algorithm>

namespace sys::ui::math {

namespace {

// TeX's \nulldelimiterspace (1.2 pt at 10 pt): the room of an empty delimiter, also kept on
// each side of a fraction.
constexpr double nullDelimiterSpace = 0.12;
// TeX's \delimiterfactor and \delimitershortfall: a delimiter covers at least 90.1% of the
// formula it encloses and falls short of it by at most half an em.
constexpr double delimiterFactor = 0.901;
constexpr double delimiterShortfall = 0.5;
// \fboxsep (3 pt at 10 pt) and \fboxrule (0.4 pt): the room and rule round a boxed formula.
constexpr double frameSeparation = 0.3;
constexpr double frameRule = 0.04;

// The two parts of a fraction centred over each other at their shifts, with `padding` on each
// side and a rule `thickness` high standing at `ruleY` between them (none when 0).
MathBox fractionParts(MathBox top, MathBox bottom, double shiftUp, double shiftDown, double padding,
                      double thickness, double ruleY) {
    const double width = std::max(top.width, bottom.width);
    top.x = padding + (width - top.width) / 2;
    top.y = shiftUp;
    bottom.x = padding + (width - bottom.width) / 2;
    bottom.y = -shiftDown;
    std::vector<MathBox> parts;
    parts.push_back(std::move(top));
    if (thickness > 0) {
        MathBox bar = ruleBox(width, thickness, BoxRole::fractionRule);
        bar.x = padding;
        bar.y = ruleY;
        parts.push_back(std::move(bar));
    }
    parts.push_back(std::move(bottom));
    MathBox box = enclose(std::move(parts));
    box.width = width + 2 * padding;
    return box;
}

} // namespace

// TeX's rule 15 with the MATH table's shifts and gaps.
MathBox MathTypesetter::layoutFraction(const Fraction& fraction, StyleState style) const {
    const MathConstants& c = constants_;
    const StyleState own = fraction.style ? StyleState{*fraction.style, style.cramped} : style;
    const double size = sizeOf(own);
    const bool display = own.level == MathStyle::display;
    MathBox numerator = layoutList(fraction.numerator, own.numerator());
    MathBox denominator = layoutList(fraction.denominator, own.denominator());
    numerator.role = BoxRole::numerator;
    denominator.role = BoxRole::denominator;

    const double axis = c.axisHeight * size;
    const double thickness = c.fractionRuleThickness * size;
    double shiftUp =
        (display ? c.fractionNumeratorDisplayStyleShiftUp : c.fractionNumeratorShiftUp) * size;
    double shiftDown =
        (display ? c.fractionDenominatorDisplayStyleShiftDown : c.fractionDenominatorShiftDown) *
        size;
    const double numeratorGap =
        (display ? c.fractionNumDisplayStyleGapMin : c.fractionNumeratorGapMin) * size;
    const double denominatorGap =
        (display ? c.fractionDenomDisplayStyleGapMin : c.fractionDenominatorGapMin) * size;
    if (!fraction.rule) {
        return stack(std::move(numerator), std::move(denominator), own);
    }
    const double aboveRule = (shiftUp - numerator.descent) - (axis + thickness / 2);
    if (aboveRule < numeratorGap) {
        shiftUp += numeratorGap - aboveRule;
    }
    const double belowRule = (axis - thickness / 2) - (denominator.ascent - shiftDown);
    if (belowRule < denominatorGap) {
        shiftDown += denominatorGap - belowRule;
    }

    return fractionParts(std::move(numerator), std::move(denominator), shiftUp, shiftDown,
                         nullDelimiterSpace * size, thickness, axis - thickness / 2);
}

// TeX's rule 15c: the parts of a fraction without a rule, kept apart by the stack gap.
MathBox MathTypesetter::stack(MathBox top, MathBox bottom, StyleState style) const {
    const MathConstants& c = constants_;
    const double size = sizeOf(style);
    const bool display = style.level == MathStyle::display;
    double shiftUp = (display ? c.stackTopDisplayStyleShiftUp : c.stackTopShiftUp) * size;
    double shiftDown =
        (display ? c.stackBottomDisplayStyleShiftDown : c.stackBottomShiftDown) * size;
    const double gapMin = (display ? c.stackDisplayStyleGapMin : c.stackGapMin) * size;
    const double gap = (shiftUp - top.descent) - (bottom.ascent - shiftDown);
    if (gap < gapMin) {
        shiftUp += (gapMin - gap) / 2;
        shiftDown += (gapMin - gap) / 2;
    }
    return fractionParts(std::move(top), std::move(bottom), shiftUp, shiftDown,
                         nullDelimiterSpace * size, 0, 0);
}

// TeX's rule 11 with the MATH table's gaps, and the degree placed by its kerns and raise.
MathBox MathTypesetter::layoutRadical(const Radical& radical, StyleState style) const {
    const MathConstants& c = constants_;
    const double size = sizeOf(style);
    MathBox radicand = layoutList(radical.radicand, style.crampedStyle());
    radicand.role = BoxRole::radicand;
    const double thickness = c.radicalRuleThickness * size;
    double gap = (style.level == MathStyle::display ? c.radicalDisplayStyleVerticalGap
                                                    : c.radicalVerticalGap) *
                 size;
    const double needed = radicand.ascent + radicand.descent + gap + thickness;
    MathBox sign = stretchVertically(font_, glyphFor(0x221A), needed, size);
    sign.role = BoxRole::radicalSign;
    const double signHeight = sign.ascent + sign.descent;
    if (signHeight > needed) {
        gap += (signHeight - needed) / 2;
    }
    const double ruleBottom = radicand.ascent + gap;
    sign.y = ruleBottom + thickness - sign.ascent;

    std::vector<MathBox> children;
    double signX = 0;
    if (radical.degree) {
        MathBox degree = layoutList(*radical.degree, {MathStyle::scriptScript, true});
        degree.role = BoxRole::radicalDegree;
        const double signBottom = sign.y - sign.descent;
        degree.x = c.radicalKernBeforeDegree * size;
        degree.y = signBottom + c.radicalDegreeBottomRaise * signHeight + degree.descent;
        signX = degree.x + degree.width + c.radicalKernAfterDegree * size;
        // A degree that the kern after it pulls past the left edge moves right with the sign.
        if (signX < 0) {
            degree.x -= signX;
            signX = 0;
        }
        children.push_back(std::move(degree));
    }
    sign.x = signX;
    const double bodyX = signX + sign.width;
    MathBox bar = ruleBox(radicand.width, thickness, BoxRole::radicalRule);
    bar.x = bodyX;
    bar.y = ruleBottom;
    radicand.x = bodyX;
    const double width = bodyX + radicand.width;
    children.push_back(std::move(sign));
    children.push_back(std::move(bar));
    children.push_back(std::move(radicand));
    MathBox box = enclose(std::move(children));
    box.ascent = std::max(box.ascent, ruleBottom + thickness + c.radicalExtraAscender * size);
    box.width = width;
    return box;
}

MathBox MathTypesetter::layoutDelimited(const Delimited& delimited, StyleState style) const {
    return fence(layoutList(delimited.body, style), delimited.left, delimited.right, style);
}

// TeX's rule 19: delimiters as tall as the body reaches from the axis, centred on it.
MathBox MathTypesetter::fence(MathBox body, char32_t left, char32_t right, StyleState style,
                              bool fullHeight) const {
    const double size = sizeOf(style);
    const double axis = constants_.axisHeight * size;
    const double reach = std::max(body.ascent - axis, body.descent + axis);
    const double height =
        fullHeight ? 2 * reach
                   : std::max(2 * reach * delimiterFactor, 2 * reach - delimiterShortfall * size);
    MathBox opening = delimiterBox(left, height, style);
    MathBox closing = delimiterBox(right, height, style);
    opening.role = BoxRole::leftDelimiter;
    closing.role = BoxRole::rightDelimiter;
    body.x = opening.width;
    closing.x = body.x + body.width;
    const double width = closing.x + closing.width;
    MathBox box = enclose({std::move(opening), std::move(body), std::move(closing)});
    box.width = width;
    return box;
}

MathBox MathTypesetter::delimiterBox(char32_t delimiter, double height, StyleState style) const {
    const double size = sizeOf(style);
    if (delimiter == 0) {
        MathBox empty;
        empty.width = nullDelimiterSpace * size;
        return empty;
    }
    return centredOnAxis(stretchVertically(font_, glyphFor(delimiter), height, size), size);
}

MathBox MathTypesetter::centredOnAxis(MathBox glyph, double size) const {
    glyph.y = constants_.axisHeight * size - (glyph.ascent - glyph.descent) / 2;
    const double italic = glyph.italicCorrection;
    MathBox box = enclose({std::move(glyph)});
    box.italicCorrection = italic;
    return box;
}

// TeX's rule 12: the accent over the base's attachment point, lowered onto a short base.
MathBox MathTypesetter::layoutAccent(const Accent& accent, StyleState style) const {
    const double size = sizeOf(style);
    MathBox base = layoutList(accent.base, style.crampedStyle());
    if (accent.stretchy) {
        return stretchedAlong(std::move(base), accent.accent, true, style, BoxRole::accent);
    }
    MathBox mark = widestVariantWithin(font_, glyphFor(accent.accent), base.width, size);
    mark.role = BoxRole::accent;
    // A lone glyph has its own attachment point; anything else takes its middle.
    const bool loneGlyph =
        base.children.size() == 1 && base.children[0].kind == MathBox::Kind::glyph;
    const double baseAttachment =
        loneGlyph ? font_.metrics(base.children[0].glyph).topAccentAttachment * size
                  : base.width / 2;
    mark.x = baseAttachment - font_.metrics(mark.glyph).topAccentAttachment * size;
    mark.y = std::max(0.0, base.ascent - constants_.accentBaseHeight * size);
    const double width = base.width;
    MathBox box = enclose({std::move(base), std::move(mark)});
    box.width = width;
    return box;
}

// TeX's rules 9 and 10 with the MATH table's bar gaps and thicknesses.
MathBox MathTypesetter::layoutBar(const Bar& bar, StyleState style) const {
    const MathConstants& c = constants_;
    const double size = sizeOf(style);
    MathBox body = layoutList(bar.body, bar.over ? style.crampedStyle() : style);
    const double width = body.width;
    if (bar.over) {
        const double thickness = c.overbarRuleThickness * size;
        MathBox line = ruleBox(width, thickness, BoxRole::bar);
        line.y = body.ascent + c.overbarVerticalGap * size;
        const double top = line.y + thickness + c.overbarExtraAscender * size;
        MathBox box = enclose({std::move(body), std::move(line)});
        box.ascent = top;
        return box;
    }
    const double thickness = c.underbarRuleThickness * size;
    MathBox line = ruleBox(width, thickness, BoxRole::bar);
    line.y = -(body.descent + c.underbarVerticalGap * size + thickness);
    const double bottom = -line.y + c.underbarExtraDescender * size;
    MathBox box = enclose({std::move(body), std::move(line)});
    box.descent = bottom;
    return box;
}

// A glyph grown to the body's width and set above (an arrow, a brace) or below it (a brace),
// apart from it by the font's stretch-stack gap.
MathBox MathTypesetter::stretchedAlong(MathBox body, char32_t character, bool over,
                                       StyleState style, BoxRole role) const {
    const double size = sizeOf(style);
    MathBox mark = stretchHorizontally(font_, glyphFor(character), body.width, size);
    mark.role = role;
    mark.y = over ? body.ascent + constants_.stretchStackGapBelowMin * size + mark.descent
                  : -(body.descent + constants_.stretchStackGapAboveMin * size + mark.ascent);
    const double width = std::max(body.width, mark.width);
    body.x = (width - body.width) / 2;
    mark.x = (width - mark.width) / 2;
    MathBox box = enclose({std::move(body), std::move(mark)});
    box.width = width;
    return box;
}

MathBox MathTypesetter::layoutBrace(const Brace& brace, StyleState style) const {
    return stretchedAlong(layoutList(brace.body, style.crampedStyle()),
                          brace.over ? 0x23DE : 0x23DF, brace.over, style, BoxRole::brace);
}

// \boxed: four rules round the body at \fboxsep from it.
MathBox MathTypesetter::layoutFrame(const Frame& frame, StyleState style) const {
    const double size = sizeOf(style);
    MathBox body = layoutList(frame.body, {MathStyle::display, style.cramped});
    const double rule = frameRule * size;
    const double pad = frameSeparation * size;
    const double top = body.ascent + pad + rule;
    const double bottom = body.descent + pad + rule;
    const double width = body.width + 2 * (pad + rule);
    body.x = pad + rule;
    MathBox over = ruleBox(width, rule, BoxRole::frame);
    over.y = top - rule;
    MathBox under = ruleBox(width, rule, BoxRole::frame);
    under.y = -bottom;
    MathBox left = ruleBox(rule, top + bottom, BoxRole::frame);
    left.y = -bottom;
    MathBox right = ruleBox(rule, top + bottom, BoxRole::frame);
    right.x = width - rule;
    right.y = -bottom;
    MathBox box = enclose(
        {std::move(body), std::move(over), std::move(under), std::move(left), std::move(right)});
    box.width = width;
    return box;
}

} // namespace sys::ui::math
