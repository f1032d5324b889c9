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
// TeX's \delim1 and \delim2: the least height of a generalised fraction's delimiters in the
// display style and in the others.
constexpr double displayFractionDelimiter = 2.39;
constexpr double fractionDelimiter = 1.01;
// The strut \cfrac puts in its numerator: 8.5 pt above and 3.5 pt below at 10 pt.
constexpr double continuedStrutAscent = 0.85;
constexpr double continuedStrutDescent = 0.35;
// An extensible arrow's labels: 0.5 em (of their size) on each side, 2 mu off the arrow, and
// the least length of the arrow.
constexpr double arrowLabelPadding = 0.5;
constexpr double arrowLabelGap = 2.0 / 18;
constexpr double arrowMinimumLength = 1.469;
// The least length of a stretched brace.
constexpr double braceMinimumLength = 1.6;
// How far \cancel's stroke passes its body (2 pt at 10 pt): beside a formula, above and below
// a lone character.
constexpr double cancelOverhang = 0.2;
// \fboxsep (3 pt at 10 pt) and \fboxrule (0.4 pt): the room and rule round a boxed formula.
constexpr double frameSeparation = 0.3;
constexpr double frameRule = 0.04;

// The room beside a fraction: TeX's null delimiter on each side that has no delimiter; none
// after a continued fraction.
struct Padding {
    double left = 0;
    double right = 0;
};

// The two parts of a fraction centred over each other at their shifts, with padding on each
// side and a rule `thickness` high standing at `ruleY` between them (none when 0).
MathBox fractionParts(MathBox top, MathBox bottom, double shiftUp, double shiftDown,
                      Padding padding, double thickness, double ruleY) {
    const double width = std::max(top.width, bottom.width);
    top.x = padding.left + (width - top.width) / 2;
    top.y = shiftUp;
    bottom.x = padding.left + (width - bottom.width) / 2;
    bottom.y = -shiftDown;
    std::vector<MathBox> parts;
    parts.push_back(std::move(top));
    if (thickness > 0) {
        MathBox bar = ruleBox(width, thickness, BoxRole::fractionRule);
        bar.x = padding.left;
        bar.y = ruleY;
        parts.push_back(std::move(bar));
    }
    parts.push_back(std::move(bottom));
    MathBox box = enclose(std::move(parts));
    box.width = width + padding.left + padding.right;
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
    if (fraction.continued) {
        numerator.ascent = std::max(numerator.ascent, continuedStrutAscent * size);
        numerator.descent = std::max(numerator.descent, continuedStrutDescent * size);
    }
    const double null = nullDelimiterSpace * size;
    const Padding padding{fraction.left != 0 ? 0 : null,
                          fraction.right != 0 || fraction.continued ? 0 : null};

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
        return fractionDelimiters(
            stack(std::move(numerator), std::move(denominator), own, padding.left, padding.right),
            fraction, own);
    }
    const double aboveRule = (shiftUp - numerator.descent) - (axis + thickness / 2);
    if (aboveRule < numeratorGap) {
        shiftUp += numeratorGap - aboveRule;
    }
    const double belowRule = (axis - thickness / 2) - (denominator.ascent - shiftDown);
    if (belowRule < denominatorGap) {
        shiftDown += denominatorGap - belowRule;
    }

    return fractionDelimiters(fractionParts(std::move(numerator), std::move(denominator), shiftUp,
                                            shiftDown, padding, thickness, axis - thickness / 2),
                              fraction, own);
}

MathBox MathTypesetter::fractionDelimiters(MathBox fraction, const Fraction& delimiters,
                                           StyleState style) const {
    if (delimiters.left == 0 && delimiters.right == 0) {
        return fraction;
    }
    const double height =
        (style.level == MathStyle::display ? displayFractionDelimiter : fractionDelimiter) *
        sizeOf(style);
    std::vector<MathBox> parts;
    double x = 0;
    const auto place = [&](MathBox part) {
        part.x = x;
        x += part.width;
        parts.push_back(std::move(part));
    };
    if (delimiters.left != 0) {
        MathBox left = delimiterBox(delimiters.left, height, style);
        left.role = BoxRole::leftDelimiter;
        place(std::move(left));
    }
    place(std::move(fraction));
    if (delimiters.right != 0) {
        MathBox right = delimiterBox(delimiters.right, height, style);
        right.role = BoxRole::rightDelimiter;
        place(std::move(right));
    }
    MathBox box = enclose(std::move(parts));
    box.width = x;
    return box;
}

// TeX's rule 15c: the parts of a fraction without a rule, kept apart by the stack gap.
MathBox MathTypesetter::stack(MathBox top, MathBox bottom, StyleState style, double leftPadding,
                              double rightPadding) const {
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
                         Padding{leftPadding, rightPadding}, 0, 0);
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

MathBox MathTypesetter::layoutSizedDelimiter(const SizedDelimiter& sized, StyleState style) const {
    const double size = sizeOf(style);
    if (sized.delimiter == 0) {
        return delimiterBox(0, 0, style);
    }
    return centredOnAxis(
        nearestVertically(font_, glyphFor(sized.delimiter), sized.height * size, size), size);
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
        return stretchedAlong(std::move(base), accent.accent, true, style, BoxRole::accent, 0);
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

// A glyph grown to the body's width (at least `minimumLength` ems) and set above (an arrow, a
// brace) or below it (a brace), apart from it by the font's stretch-stack gap.
MathBox MathTypesetter::stretchedAlong(MathBox body, char32_t character, bool over,
                                       StyleState style, BoxRole role, double minimumLength) const {
    const double size = sizeOf(style);
    MathBox mark = stretchHorizontally(font_, glyphFor(character),
                                       std::max(body.width, minimumLength * size), size);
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
                          brace.over ? 0x23DE : 0x23DF, brace.over, style, BoxRole::brace,
                          braceMinimumLength);
}

// An arrow as long as its labels with room beside them, centred on the axis, the upper label
// 2 mu above it (and raised by its depth when that is deep) and the lower one 2 mu below.
MathBox MathTypesetter::layoutArrow(const ExtensibleArrow& arrow, StyleState style) const {
    const double size = sizeOf(style);
    const double axis = constants_.axisHeight * size;
    const double gap = arrowLabelGap * size;
    MathBox above = layoutList(arrow.above, style.superscript());
    above.role = BoxRole::upperLimit;
    double length = std::max(arrowMinimumLength * size,
                             above.width + 2 * arrowLabelPadding * sizeOf(style.superscript()));
    std::optional<MathBox> below;
    if (arrow.below) {
        below = layoutList(*arrow.below, style.subscript());
        below->role = BoxRole::lowerLimit;
        length = std::max(length, below->width + 2 * arrowLabelPadding * sizeOf(style.subscript()));
    }
    MathBox shaft = stretchHorizontally(font_, glyphFor(arrow.arrow), length, size);
    shaft.role = BoxRole::arrow;
    const double width = std::max(length, shaft.width);
    const double halfHeight = (shaft.ascent + shaft.descent) / 2;
    shaft.x = (width - shaft.width) / 2;
    shaft.y = axis - (shaft.ascent - shaft.descent) / 2;
    above.x = (width - above.width) / 2;
    above.y = axis + halfHeight + gap + (above.descent > 0.25 * size ? above.descent : 0);
    std::vector<MathBox> children;
    children.push_back(std::move(shaft));
    children.push_back(std::move(above));
    if (below) {
        below->x = (width - below->width) / 2;
        below->y = axis - halfHeight - gap - below->ascent;
        children.push_back(std::move(*below));
    }
    MathBox box = enclose(std::move(children));
    box.width = width;
    return box;
}

// The body's extent with nothing in it to draw.
MathBox MathTypesetter::layoutPhantom(const Phantom& phantom, StyleState style) const {
    MathBox box = layoutList(phantom.body, style);
    box.children.clear();
    return box;
}

// The body struck from its lower left to its upper right corner. The stroke passes the body
// (beside a formula, above and below a lone character) while the box keeps the body's room.
MathBox MathTypesetter::layoutCancel(const Cancel& cancel, StyleState style) const {
    const double size = sizeOf(style);
    MathBox body = layoutList(cancel.body, style);
    const bool loneCharacter = cancel.body.size() == 1 &&
                               std::holds_alternative<Symbol>(cancel.body[0].nucleus) &&
                               !cancel.body[0].superscript && !cancel.body[0].subscript;
    const double beside = loneCharacter ? 0 : cancelOverhang * size;
    const double above = loneCharacter ? cancelOverhang * size : 0;
    MathBox stroke;
    stroke.kind = MathBox::Kind::stroke;
    stroke.role = BoxRole::cancel;
    stroke.x = -beside;
    stroke.width = body.width + 2 * beside;
    stroke.ascent = body.ascent + above;
    stroke.descent = body.descent + above;
    stroke.lineWidth = constants_.overbarRuleThickness * size;
    MathBox box = enclose({body, std::move(stroke)});
    box.width = body.width;
    box.ascent = body.ascent;
    box.descent = body.descent;
    return box;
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
