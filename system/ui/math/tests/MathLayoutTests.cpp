/*
 * Typesets short formulas and measures their boxes against the constants of the font. A test gets
 * a root box from typesetOrFail, picks boxes out of it by role or by glyph, and compares their
 * places, which are measured from the formula's baseline with y growing upwards. The constants are
 * fractions of the font size, so they are multiplied by the size before a comparison. The boxes
 * that are found point into the root, so the root has to be kept in a variable for as long as they
 * are used.
 */
#include "system/ui/math/tests/MathBoxFinder.hpp"

#include <gtest/gtest.h>

namespace sys::ui::math {
namespace {

using testing::boxesWithRole;
using testing::constants;
using testing::glyphBoxes;
using testing::onlyBox;
using testing::PlacedBox;
using testing::typesetOrFail;

// Has to equal the default size of typesetOrFail, since most tests leave that argument out and
// still scale what they expect by this value.
constexpr double size = 20;
// Covers rounding only. Where a test allows real slack in the layout, it states that as a fraction
// of the size.
constexpr double tolerance = 1e-6;

TEST(MathLayout, TheFontIsLatinModernMathWithAMathTable) {
    // Stops the test on a null font, because constants() dereferences the same pointer.
    ASSERT_NE(MathFont::shared(), nullptr);
    EXPECT_GT(constants().axisHeight, 0.2);
    EXPECT_GT(constants().fractionRuleThickness, 0);
    EXPECT_NEAR(constants().scriptScale, 0.7, 0.01);
}

TEST(MathLayout, FractionBarSitsOnTheAxisAndItsPartsClearItByTheFontsGaps) {
    struct Case {
        std::string latex;
        MathStyle style;
        bool display;
    };
    // The last field tells which set of font constants applies. It is false for \\tfrac even
    // inside a display formula, because that command sets its fraction in the text style.
    const Case cases[] = {
        {"\\frac{1}{2}", MathStyle::display, true},
        {"\\frac{x^{2^{2}}}{\\sqrt{y_{1}}}", MathStyle::display, true},
        {"\\tfrac{a}{b}", MathStyle::display, false},
        {"\\frac{a}{b}", MathStyle::text, false},
    };
    const MathConstants& c = constants();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex, size, test.style);
        const double s = size;
        const PlacedBox bar = onlyBox(root, BoxRole::fractionRule);
        const PlacedBox numerator = onlyBox(root, BoxRole::numerator);
        const PlacedBox denominator = onlyBox(root, BoxRole::denominator);
        const double thickness = c.fractionRuleThickness * s;
        // The bar's box has its baseline at the lower edge and its whole thickness as ascent, so
        // the middle is half a thickness above y.
        const double barCentre = bar.y + thickness / 2;
        EXPECT_NEAR(barCentre, c.axisHeight * s, tolerance);
        EXPECT_NEAR(bar.box->ascent, thickness, tolerance);

        // The display style has its own shifts and gaps, chosen here for the numerator and below
        // for the denominator.
        const double shiftUp =
            (test.display ? c.fractionNumeratorDisplayStyleShiftUp : c.fractionNumeratorShiftUp) *
            s;
        const double gapAbove =
            (test.display ? c.fractionNumDisplayStyleGapMin : c.fractionNumeratorGapMin) * s;
        const double shiftDown = (test.display ? c.fractionDenominatorDisplayStyleShiftDown
                                               : c.fractionDenominatorShiftDown) *
                                 s;
        const double gapBelow =
            (test.display ? c.fractionDenomDisplayStyleGapMin : c.fractionDenominatorGapMin) * s;
        // Each part sits at the font's shift unless that brings it nearer the bar than the gap.
        EXPECT_NEAR(
            numerator.y,
            std::max(shiftUp, c.axisHeight * s + thickness / 2 + gapAbove + numerator.box->descent),
            tolerance);
        // The top of the denominator must stay a gap below the bar's lower edge. With an axis at
        // 5, a thickness of 0.8, a gap of 2.4 and an ascent of 13, that edge is at 4.6 and the
        // baseline must go down by at least 13 + 2.4 - 4.6 = 10.8. The font's shift is used if it
        // is larger.
        EXPECT_NEAR(-denominator.y,
                    std::max(shiftDown, denominator.box->ascent + gapBelow -
                                            (c.axisHeight * s - thickness / 2)),
                    tolerance);
        // Checks the clearances on the placed boxes themselves, apart from the formulas above:
        // bar.y + thickness is the upper edge of the bar and bar.y its lower edge.
        EXPECT_GE(numerator.bottom() - (bar.y + thickness), gapAbove - tolerance);
        EXPECT_GE(bar.y - denominator.top(), gapBelow - tolerance);
    }
}

TEST(MathLayout, ScriptsAreShiftedByTheFontsConstantsAloneAndTogether) {
    const MathConstants& c = constants();
    const double scriptSize = size * c.scriptScale;

    const MathBox superscriptOnly = typesetOrFail("x^{2}");
    const PlacedBox raised = onlyBox(superscriptOnly, BoxRole::superscript);
    // The font's shift holds unless the script reaches down too far. With a descent of 4 and a
    // bottom limit of 2, the baseline has to be at 6 or higher.
    EXPECT_NEAR(
        raised.y,
        std::max(c.superscriptShiftUp * size, raised.box->descent + c.superscriptBottomMin * size),
        tolerance);
    const PlacedBox x = glyphBoxes(superscriptOnly)[0];
    EXPECT_GE(raised.x, x.right());

    const MathBox subscriptOnly = typesetOrFail("x_{2}");
    const PlacedBox lowered = onlyBox(subscriptOnly, BoxRole::subscript);
    // The mirror case: a tall subscript is pushed down until its top is no higher than
    // subscriptTopMax above the baseline.
    EXPECT_NEAR(
        -lowered.y,
        std::max(c.subscriptShiftDown * size, lowered.box->ascent - c.subscriptTopMax * size),
        tolerance);
    // The subscript's box must be as tall as its glyph, with no room added above, or the shift
    // checked before would be computed from a wrong ascent. Glyph 0 is the x and glyph 1 the
    // subscript.
    EXPECT_NEAR(lowered.box->ascent, glyphBoxes(subscriptOnly)[1].box->ascent, tolerance);
    EXPECT_NEAR(glyphBoxes(subscriptOnly)[1].box->fontSize, scriptSize, tolerance);

    // Together: the gap between them is at least the minimum, and the superscript's bottom is
    // lifted to the limit the font sets when a subscript is present.
    for (const std::string latex : {"x_{2}^{2}", "x_{\\frac{1}{2}}^{\\frac{1}{2}}", "f_{y}^{g}"}) {
        SCOPED_TRACE(latex);
        const MathBox both = typesetOrFail(latex);
        const PlacedBox up = onlyBox(both, BoxRole::superscript);
        const PlacedBox down = onlyBox(both, BoxRole::subscript);
        EXPECT_GE(up.bottom() - down.top(), c.subSuperscriptGapMin * size - tolerance);
        EXPECT_GE(up.y, c.superscriptShiftUp * size - tolerance);
        EXPECT_GE(up.bottom(), c.superscriptBottomMaxWithSubscript * size - tolerance);
    }
    const MathBox both = typesetOrFail("x_{2}^{2}");
    // A superscript may push the subscript further down but must not let it rise.
    EXPECT_GT(-onlyBox(both, BoxRole::subscript).y, -lowered.y - tolerance);

    // In a denominator (a cramped style) a superscript sits lower.
    const MathBox cramped = typesetOrFail("\\frac{1}{x^{2}}");
    const PlacedBox crampedUp = onlyBox(cramped, BoxRole::superscript);
    const PlacedBox denominator = onlyBox(cramped, BoxRole::denominator);
    const double textSize = size;
    // Measured from the denominator's own baseline, as the whole denominator is moved down. The
    // full size applies because the denominator of a display fraction is in the text style, which
    // is not reduced.
    EXPECT_NEAR(crampedUp.y - denominator.y,
                std::max(c.superscriptShiftUpCramped * textSize,
                         crampedUp.box->descent + c.superscriptBottomMin * textSize),
                tolerance);
    // Makes sure that the font really has two different shifts, since with equal ones the check
    // above could not tell a cramped style from a normal one.
    EXPECT_LT(c.superscriptShiftUpCramped, c.superscriptShiftUp);
}

TEST(MathLayout, OperatorLimitsStackInTheDisplayStyleAndGoToTheSideInTheText) {
    const MathConstants& c = constants();
    for (const std::string latex : {"\\sum_{k=1}^{n}", "\\lim_{x \\to 0}"}) {
        SCOPED_TRACE(latex);
        const MathBox display = typesetOrFail(latex);
        // \\lim has only a lower limit here, and onlyBox would fail the test for a missing role.
        // The empty PlacedBox has a null box, which the check further down uses to skip the upper
        // limit.
        const PlacedBox upper = boxesWithRole(display, BoxRole::upperLimit).empty()
                                    ? PlacedBox{}
                                    : onlyBox(display, BoxRole::upperLimit);
        const PlacedBox lower = onlyBox(display, BoxRole::lowerLimit);
        // The operator is drawn at the full size, its limits at the script size.
        double operatorTop = -1e9;
        double operatorBottom = 1e9;
        for (const auto& glyph : glyphBoxes(display)) {
            // Picks the operator's glyphs, one for the sum and three for lim, and leaves out the
            // limits, which are set smaller. The exact comparison works because the size is passed
            // on unchanged at this level.
            if (glyph.box->fontSize == size) {
                operatorTop = std::max(operatorTop, glyph.top());
                operatorBottom = std::min(operatorBottom, glyph.bottom());
            }
        }
        // Two lower bounds hold together: the gap from the operator's bottom to the limit's top,
        // and the drop to the limit's baseline. A low limit such as x → 0 can meet the first and
        // still need the second.
        EXPECT_LE(lower.top(), operatorBottom - c.lowerLimitGapMin * size + tolerance);
        EXPECT_LE(lower.y, operatorBottom - c.lowerLimitBaselineDropMin * size + tolerance);
        if (upper.box) {
            EXPECT_GE(upper.bottom(), operatorTop + c.upperLimitGapMin * size - tolerance);
            EXPECT_GE(upper.y, operatorTop + c.upperLimitBaselineRiseMin * size - tolerance);
        }
        const MathBox text = typesetOrFail(latex, size, MathStyle::text);
        // In the text style the same input gives an ordinary subscript, so the role changes along
        // with the place.
        EXPECT_TRUE(boxesWithRole(text, BoxRole::lowerLimit).empty());
        EXPECT_EQ(boxesWithRole(text, BoxRole::subscript).size(), 1u);
    }
    // The display sum is the font's display variant, at least the minimum operator height.
    const MathBox sum = typesetOrFail("\\sum x");
    EXPECT_GE(glyphBoxes(sum)[0].height(), c.displayOperatorMinHeight * size - tolerance);
    const MathBox textSum = typesetOrFail("\\sum x", size, MathStyle::text);
    // Guards against a font or a lookup that gives the large variant in both styles.
    EXPECT_LT(glyphBoxes(textSum)[0].height(), glyphBoxes(sum)[0].height());
    // An integral keeps its limits at its side, the lower one tucked under its slant.
    const MathBox integral = typesetOrFail("\\int_{0}^{1} x");
    EXPECT_TRUE(boxesWithRole(integral, BoxRole::upperLimit).empty());
    // Both scripts would start at the same x if the slant of the integral were ignored.
    EXPECT_LT(onlyBox(integral, BoxRole::subscript).x, onlyBox(integral, BoxRole::superscript).x);
}

TEST(MathLayout, LeftDelimitersGrowAroundTallerBodiesThroughVariantsThenAssemblies) {
    const MathBox plain = typesetOrFail("(x)");
    // The unstretched parenthesis is the starting height; each case below must be strictly taller
    // than the one before it, so the order of the table matters.
    const double plainHeight = glyphBoxes(plain)[0].height();
    const MathConstants& c = constants();
    struct Case {
        std::string latex;
        bool assembled;
    };
    const Case cases[] = {
        {"\\left( \\frac{a}{b} \\right)", false},
        {"\\left( \\frac{\\frac{a}{b}}{\\frac{c}{d}} \\right)", false},
        {"\\left( \\begin{matrix} 1 \\\\ 2 \\\\ 3 \\\\ 4 \\\\ 5 \\\\ 6 \\end{matrix} \\right)",
         true},
    };
    double previous = plainHeight;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex);
        const PlacedBox left = onlyBox(root, BoxRole::leftDelimiter);
        const PlacedBox right = onlyBox(root, BoxRole::rightDelimiter);
        EXPECT_GT(left.height(), previous);
        EXPECT_NEAR(left.height(), right.height(), tolerance);
        // Centred on the axis and covering 90.1% of what the body reaches from it.
        const double axis = c.axisHeight * size;
        EXPECT_NEAR((left.top() + left.bottom()) / 2, axis, 0.01 * size);
        // The body's farther end from the axis decides, as the delimiter is centred there. The
        // root's own ascent and descent stand in for the body's, and they can only be equal or
        // larger.
        const double reach = std::max(root.ascent - axis, root.descent + axis);
        // The weaker of two demands is enough: 90.1% of the full height, or the full height less
        // half the font size. With a reach of 20 points the full height is 40, the two give 36.04
        // and 30, and 30 is required.
        EXPECT_GE(left.height(), std::min(2 * reach * 0.901, 2 * reach - 0.5 * size) - tolerance);
        const auto pieces = glyphBoxes(*left.box);
        // A ready-made variant is a single glyph, while an assembly is built from several pieces.
        EXPECT_EQ(pieces.size() > 1, test.assembled);
        previous = left.height();
    }
}

TEST(MathLayout, RadicalDegreeSitsOnTheSignByTheFontsKernsAndRaise) {
    const MathConstants& c = constants();
    const MathBox root = typesetOrFail("\\sqrt[3]{x}");
    const PlacedBox sign = onlyBox(root, BoxRole::radicalSign);
    const PlacedBox degree = onlyBox(root, BoxRole::radicalDegree);
    const PlacedBox radicand = onlyBox(root, BoxRole::radicand);
    const PlacedBox bar = onlyBox(root, BoxRole::radicalRule);
    EXPECT_GE(degree.x, c.radicalKernBeforeDegree * size - tolerance);
    // The kern after the degree may be negative and pull the sign back under it, but the sign must
    // not start left of the formula's origin.
    EXPECT_GE(sign.x, 0);
    EXPECT_NEAR(sign.x, degree.right() + c.radicalKernAfterDegree * size, tolerance);
    // The raise is a fraction of the sign's height and not of the font size, so it is not
    // multiplied by size. A raise of 0.6 on a sign 30 points high puts the degree's bottom 18
    // points above the sign's.
    EXPECT_NEAR(degree.bottom(), sign.bottom() + c.radicalDegreeBottomRaise * sign.height(),
                tolerance);
    EXPECT_NEAR(glyphBoxes(*degree.box)[0].box->fontSize, size * c.scriptScriptScale, tolerance);
    // The bar runs over the radicand from the sign's end, clear of it by the display gap.
    EXPECT_NEAR(bar.x, sign.right(), tolerance);
    EXPECT_NEAR(bar.box->width, radicand.box->width, tolerance);
    EXPECT_GE(bar.y - radicand.top(), c.radicalDisplayStyleVerticalGap * size - tolerance);
    // The upper edges of bar and sign have to meet, or the join would show a step.
    EXPECT_NEAR(bar.y + bar.box->ascent, sign.top(), tolerance);
    // A taller radicand gets a taller sign.
    const MathBox tall = typesetOrFail("\\sqrt{\\frac{\\frac{a}{b}}{c}}");
    EXPECT_GT(onlyBox(tall, BoxRole::radicalSign).height(), sign.height());
}

TEST(MathLayout, SpacingFollowsTheClassesOfNeighbouringAtoms) {
    struct Case {
        std::string latex;
        double mu; // between the first two glyphs
    };
    const Case cases[] = {
        {"a=b", 5},        // ordinary, relation: thick
        {"a+b", 4},        // ordinary, binary: medium
        {"-1", 0},         // a binary operator with nothing before it is ordinary
        {"a=-1", 5},       // …also after a relation (the = keeps its thick space)
        {"a,b", 0},        // punctuation: none before
        {"\\sin x", 3},    // operator, ordinary: thin
        {"a \\cdot b", 4}, // \cdot is binary
        {"a \\le b", 5},   // \le is a relation
        {"a\\,b", 3},      // explicit thin space
        {"a\\quad b", 18}, // a quad is an em
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex);
        const auto glyphs = glyphBoxes(root);
        ASSERT_GE(glyphs.size(), 2u);
        // \\sin is drawn as three glyphs, so the gap after it lies between glyphs 2 and 3, not
        // between the first two.
        const std::size_t second = test.latex.starts_with("\\sin") ? 3 : 1;
        // An em has 18 mu, so the thick space of 5 mu is 5 / 18 * 20 = 5.56 points at this size.
        EXPECT_NEAR(glyphs[second].x - glyphs[second - 1].right(), test.mu / 18 * size, 1e-3);
    }
    // In a script the spaces around relations and binary operators are left out.
    const MathBox script = typesetOrFail("x^{a=b+c}");
    const auto glyphs = glyphBoxes(script);
    // The glyphs are x, a, =, b, + and c, so glyph 2 is the relation and glyph 4 the binary
    // operator. Each must touch the glyph before it.
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_NEAR(glyphs[2].x, glyphs[1].right(), tolerance);
    EXPECT_NEAR(glyphs[4].x, glyphs[3].right(), tolerance);
}

TEST(MathLayout, CasesBraceCoversItsRows) {
    const MathConstants& c = constants();
    const MathBox two = typesetOrFail("\\begin{cases} x = 1 \\\\ y = 2 \\end{cases}");
    const MathBox three =
        typesetOrFail("\\begin{cases} x = 1 \\\\ y = \\frac{1}{2} \\\\ z = 3 & z > 0 \\end{cases}");
    double previous = 0;
    for (const MathBox* root : {&two, &three}) {
        const PlacedBox brace = onlyBox(*root, BoxRole::leftDelimiter);
        const double axis = c.axisHeight * size;
        const double rowsTop = root->ascent;
        const double rowsBottom = -root->descent;
        // The bottom is a negative coordinate here, so axis - rowsBottom is the distance from the
        // axis down to it.
        const double reach = std::max(rowsTop - axis, axis - rowsBottom);
        EXPECT_GE(brace.height(), 2 * reach * 0.901 - tolerance);
        // The second formula has more and taller rows, so a brace of one fixed height would fail.
        EXPECT_GT(brace.height(), previous);
        EXPECT_NEAR((brace.top() + brace.bottom()) / 2, axis, 0.01 * size);
        // The rows start right of the brace, left-aligned; no closing delimiter.
        const auto rows = glyphBoxes(*root);
        EXPECT_GE(rows[rows.size() - 1].x, brace.right());
        // The box with the right delimiter's role exists even though nothing is drawn in it, and
        // it may take up no more than 4 points.
        EXPECT_LT(onlyBox(*root, BoxRole::rightDelimiter).box->width, 0.2 * size);
        previous = brace.height();
    }
}

TEST(MathLayout, AccentsAndBarsSitAboveAndBelowTheirBase) {
    const MathFont& font = *MathFont::shared();
    for (const std::string accent : {"\\hat", "\\bar", "\\vec", "\\dot"}) {
        SCOPED_TRACE(accent);
        const MathBox root = typesetOrFail(accent + "{x}");
        const PlacedBox mark = onlyBox(root, BoxRole::accent);
        const PlacedBox x = glyphBoxes(root)[0];
        // Attached where the letter's and the accent's attachment points meet, above the letter.
        EXPECT_NEAR(mark.x + font.metrics(mark.box->glyph).topAccentAttachment * size,
                    x.x + font.metrics(x.box->glyph).topAccentAttachment * size, tolerance);
        // Leaves a point of slack, as a mark may come slightly below the top of its letter.
        EXPECT_GT(mark.bottom(), x.top() - 0.05 * size);
    }
    // A tall base lifts the accent with it.
    const MathBox tall = typesetOrFail("\\hat{A}");
    const MathBox low = typesetOrFail("\\hat{x}");
    EXPECT_GT(onlyBox(tall, BoxRole::accent).y, onlyBox(low, BoxRole::accent).y);

    const MathBox over = typesetOrFail("\\overline{AB}");
    const PlacedBox overBar = onlyBox(over, BoxRole::bar);
    EXPECT_NEAR(overBar.box->width, over.width, tolerance);
    // Looser than the width check: the gap is compared within one point.
    EXPECT_NEAR(overBar.bottom() - glyphBoxes(over)[0].top(),
                MathFont::shared()->constants().overbarVerticalGap * size, 0.05 * size);
    const MathBox under = typesetOrFail("\\underline{y}");
    // The y is chosen for its descender, which the bar has to clear and not just the baseline.
    EXPECT_LT(onlyBox(under, BoxRole::bar).top(), glyphBoxes(under)[0].bottom());
}

TEST(MathLayout, SizesScaleWithTheFontSize) {
    const MathBox small = typesetOrFail("x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}", 10);
    const MathBox large = typesetOrFail("x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}", 30);
    // Holds only if each length in the layout is proportional to the font size; one fixed length
    // in points anywhere would break the factor of 3.
    EXPECT_NEAR(large.width, 3 * small.width, 1e-6);
    EXPECT_NEAR(large.ascent + large.descent, 3 * (small.ascent + small.descent), 1e-6);
}

TEST(MathLayout, ConstructsOfAReferenceTypesetterTypeset) {
    const std::string formulas[] = {
        "\\binom{n}{k} = \\dbinom{n}{2} + \\tbinom{3}{1}",
        "\\overrightarrow{AB} + \\overleftarrow{x}",
        "a \\equiv b \\pmod{n}",
        "\\underbrace{1 + 2 + 3}_{6} = \\overbrace{a + b}^{2}",
        "\\boxed{x = 2}",
        "√2 + √{x + 1} + √",
        "12 & 34 \\\\ 56 & 78",
    };
    // These constructs are only required to typeset without an error and to have a width. They
    // include a root sign with nothing after it and a table without an environment.
    for (const auto& latex : formulas) {
        SCOPED_TRACE(latex);
        const MathBox root = typesetOrFail(latex);
        EXPECT_GT(root.width, 0);
    }
}

// The places of every glyph of `symbol` in the formula, left to right.
std::vector<PlacedBox> placesOf(const MathBox& root, const std::string& symbol) {
    // Typesetting the symbol by itself gives its glyph number, which is then looked for in the
    // formula. The symbol has to yield exactly one glyph, or the test fails. The places returned
    // point into root and not into this temporary box, so they stay valid for the caller.
    const MathBox symbolAlone = typesetOrFail(symbol);
    const auto alone = glyphBoxes(symbolAlone);
    EXPECT_EQ(alone.size(), 1u) << symbol;
    std::vector<PlacedBox> found;
    for (const auto& glyph : glyphBoxes(root)) {
        if (!alone.empty() && glyph.box->glyph == alone[0].box->glyph) {
            found.push_back(glyph);
        }
    }
    return found;
}

TEST(MathLayout, RowsOfEquationsLineUpOnTheirRelations) {
    for (const std::string latex :
         {"2x+3y = 12 \\\\ x-y = 1", "x = 1 \\\\ 2x+3y < 12 \\\\ = 5", "a &= 1 \\\\ bcd &= 2"}) {
        SCOPED_TRACE(latex);
        const MathBox root = typesetOrFail(latex);
        auto relations = placesOf(root, "=");
        const auto less = placesOf(root, "<");
        // One formula mixes = and <, and both have to share the column, so their places are put
        // into one list.
        relations.insert(relations.end(), less.begin(), less.end());
        ASSERT_GE(relations.size(), 2u);
        for (const auto& relation : relations) {
            // All are compared with the first, which also covers rows of very different length and
            // a row that begins with its relation.
            EXPECT_NEAR(relation.x, relations[0].x, tolerance);
        }
    }
    // Rows without a relation in each stay centred on one another.
    const MathBox rows = typesetOrFail("x = 1 \\\\ 22");
    const auto one = placesOf(rows, "1");
    const auto twos = placesOf(rows, "2");
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(twos.size(), 2u);
    // The middle of the first row, from the left edge of x to the right edge of 1. The second row,
    // 22, must have its own middle at the same x.
    const double firstCentre = (placesOf(rows, "x").at(0).x + one[0].right()) / 2;
    EXPECT_NEAR((twos[0].x + twos[1].right()) / 2, firstCentre, tolerance);
}

TEST(MathLayout, ProseBesideMathsIsSetApartByAWordSpace) {
    struct Case {
        std::string latex;
        std::size_t spaces;
    };
    // A space is added only where prose meets maths or other prose with nothing between them. In
    // the first case the explicit space after \"or\" replaces one of the two. Quads on both sides
    // leave none, as does a space typed inside the text. Brackets and a following full stop get
    // none either, so the case with two words in \\text counts only the space after the comma.
    const Case cases[] = {
        {"x - 3 = 0 \\text {or}\\  x - 2 = 0", 1},
        {"x = 2 \\text {and} y = 1", 2},
        {"15\\% \\text {of} 80", 2},
        {"\\text {Solve} x ^{2}", 1},
        {"\\text {to} \\text {both}", 1},
        {"x = 2\\quad\\text{or}\\quad x = 3", 0},
        {"\\text{for all } x", 0},
        {"(\\text{or}), \\text{or}.", 1},
        {"\\sin x", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex);
        const auto spaces = boxesWithRole(root, BoxRole::wordSpace);
        EXPECT_EQ(spaces.size(), test.spaces);
        for (const auto& space : spaces) {
            // More than 5 points at this size, so a space of almost no width does not pass.
            EXPECT_GT(space.box->width, 0.25 * size);
        }
    }
}

TEST(MathLayout, BinomialStacksTwoRowsWithoutARuleInParentheses) {
    const MathBox root = typesetOrFail("\\binom{n}{k}");
    EXPECT_TRUE(boxesWithRole(root, BoxRole::fractionRule).empty());
    const PlacedBox top = onlyBox(root, BoxRole::numerator);
    const PlacedBox bottom = onlyBox(root, BoxRole::denominator);
    const PlacedBox left = onlyBox(root, BoxRole::leftDelimiter);
    const PlacedBox right = onlyBox(root, BoxRole::rightDelimiter);
    // With no bar between them, the rows are kept apart by a gap of their own, measured directly
    // from the bottom of one to the top of the other.
    EXPECT_GE(top.bottom() - bottom.top(), constants().stackDisplayStyleGapMin * size - tolerance);
    EXPECT_LE(left.right(), top.x);
    EXPECT_GE(right.x, top.right());
    // The parentheses have a fixed size for the style and are not fitted to the rows, so only 90%
    // of the rows' height is asked for.
    EXPECT_GE(left.height(), 0.9 * (top.top() - bottom.bottom()));
}

TEST(MathLayout, PrimesAreSetAtTheBaseSizeOnItsBaseline) {
    for (const std::string latex : {"f'", "f''(x)", "f'^2", "f'_1"}) {
        SCOPED_TRACE(latex);
        const MathBox root = typesetOrFail(latex);
        // Two primes share one box with this role, so onlyBox holds for f'' as well.
        const PlacedBox primes = onlyBox(root, BoxRole::prime);
        const auto glyphs = glyphBoxes(*primes.box);
        ASSERT_FALSE(glyphs.empty());
        for (const auto& glyph : glyphs) {
            EXPECT_NEAR(glyph.box->fontSize, size, tolerance);
        }
        // The primes' box is not raised like a superscript; the height comes from the glyph's own
        // shape.
        EXPECT_NEAR(primes.y, 0, tolerance);
        // The prime reaches about as high as the letter, not a script shift above it.
        const PlacedBox letter = glyphBoxes(root).front();
        EXPECT_LT(primes.top(), letter.top() + 0.2 * size);
        EXPECT_GT(primes.x, letter.x);
    }
    const MathBox squared = typesetOrFail("f'^2");
    // A superscript after a prime follows it to the right and is not stacked on it.
    EXPECT_GE(onlyBox(squared, BoxRole::superscript).x, onlyBox(squared, BoxRole::prime).right());
}

TEST(MathLayout, CasesRowsAreAnArrayStretchedApartWithABraceOfFullHeight) {
    const MathBox root = typesetOrFail("\\begin{cases} x & 1 \\\\ y & 2 \\\\ z & 3 \\end{cases}");
    std::vector<double> baselines;
    for (const auto& glyph : glyphBoxes(root)) {
        // Keeps the glyphs of the rows and leaves out the brace. A new baseline is recorded when
        // it differs from the last one, which works because the glyphs of a row come one after
        // another.
        if (glyph.box->fontSize == size &&
            glyph.x > onlyBox(root, BoxRole::leftDelimiter).right()) {
            if (baselines.empty() || std::abs(baselines.back() - glyph.y) > tolerance) {
                baselines.push_back(glyph.y);
            }
        }
    }
    ASSERT_EQ(baselines.size(), 3u);
    for (std::size_t i = 1; i < baselines.size(); ++i) {
        // At least 1.2 * 1.2 * 20 = 28.8 points from one baseline to the next, even for rows as
        // low as these.
        EXPECT_GE(baselines[i - 1] - baselines[i], 1.2 * 1.2 * size - tolerance);
    }
    // The brace reaches the rows' full height, whatever their number.
    for (const std::string rows :
         {"x \\\\ y", "x \\\\ \\frac{x}{2}", "x^2 \\\\ y_1", "\\dfrac{a}{b} \\\\ y",
          "x \\\\ y \\\\ z", "x \\\\ \\sqrt{\\frac{a}{b}} \\\\ z",
          "\\dfrac{a}{b} \\\\ \\dfrac{c}{d} \\\\ e \\\\ f"}) {
        const MathBox cases = typesetOrFail("\\begin{cases} " + rows + " \\end{cases}");
        const PlacedBox brace = onlyBox(cases, BoxRole::leftDelimiter);
        const double axis = constants().axisHeight * size;
        const double reach = std::max(cases.ascent - axis, cases.descent + axis);
        // Stricter than for \\left and \\right: the whole height is required, without the
        // allowance of 90.1%.
        EXPECT_GE(brace.height(), 2 * reach - tolerance) << rows;
    }
}

TEST(MathLayout, TopLevelColumnsAreApartUnlessAlignedOnRelations) {
    const auto gapBetweenDigits = [](const std::string& latex) {
        const MathBox root = typesetOrFail(latex);
        const auto glyphs = glyphBoxes(root);
        EXPECT_GE(glyphs.size(), 4u);
        // Glyph 1 is the 2 that ends the first column and glyph 2 the 3 that starts the second.
        // With too few glyphs the result is 0, which avoids reading past the end and fails the
        // caller's check.
        return glyphs.size() < 4 ? 0.0 : glyphs[2].x - glyphs[1].right();
    };
    EXPECT_GE(gapBetweenDigits("12 & 34 \\\\ 56 & 78"), size - tolerance);
    const MathBox aligned = typesetOrFail("x &= 1 \\\\ yy &= 2");
    const auto glyphs = glyphBoxes(aligned);
    ASSERT_GE(glyphs.size(), 3u);
    // Only the relation's own space of about 5.6 points may stand before the =, well under the
    // limit of 8; the em between ordinary columns would exceed it.
    EXPECT_LT(glyphs[1].x - glyphs[0].right(), 0.4 * size);
}

TEST(MathLayout, BracesArrowsAndFramesSpanTheirBody) {
    const MathBox under = typesetOrFail("\\underbrace{a + b + c}_{n}");
    const PlacedBox brace = onlyBox(under, BoxRole::brace);
    const PlacedBox limit = onlyBox(under, BoxRole::lowerLimit);
    std::vector<PlacedBox> body;
    for (const auto& glyph : glyphBoxes(under)) {
        // The body stays on the formula's baseline, while the brace and the label below it are
        // moved, so the baseline tells them apart.
        if (std::abs(glyph.y) < tolerance) {
            body.push_back(glyph);
        }
    }
    ASSERT_EQ(body.size(), 5u);
    EXPECT_GE(brace.box->width, body[4].right() - body[0].x - tolerance);
    for (const auto& glyph : body) {
        EXPECT_LT(brace.top(), glyph.bottom());
    }
    // The label belongs to the brace and has to lie below it, not just below the body.
    EXPECT_LT(limit.top(), brace.bottom());

    const MathBox over = typesetOrFail("\\overbrace{a + b + c}");
    EXPECT_GT(onlyBox(over, BoxRole::brace).bottom(), glyphBoxes(over)[0].top());

    const MathBox arrow = typesetOrFail("\\overrightarrow{ABCD}");
    const PlacedBox mark = onlyBox(arrow, BoxRole::accent);
    // The arrow may fall short of the letters by up to 2 points.
    EXPECT_GE(mark.box->width,
              glyphBoxes(arrow).back().right() - glyphBoxes(arrow)[0].x - 0.1 * size);

    const MathBox boxed = typesetOrFail("\\boxed{x}");
    const auto rules = boxesWithRole(boxed, BoxRole::frame);
    // The frame is four separate rules, one for each side.
    ASSERT_EQ(rules.size(), 4u);
    const PlacedBox x = glyphBoxes(boxed).front();
    // The content is set in by at least 0.3 * 20 = 6 points, here on the left and below at the
    // top.
    EXPECT_GT(x.x, 0.3 * size - tolerance);
    EXPECT_GT(boxed.ascent, x.top() + 0.3 * size - tolerance);
}

TEST(MathLayout, ALiteralRootSignTakesTheFollowingAtomOrStandsOnTheBaseline) {
    const MathBox root = typesetOrFail("√2");
    // The literal sign has to give the same parts as \\sqrt, a radicand and a rule over it, and
    // not just a glyph followed by a digit.
    EXPECT_EQ(boxesWithRole(root, BoxRole::radicand).size(), 1u);
    EXPECT_EQ(boxesWithRole(root, BoxRole::radicalRule).size(), 1u);
    const MathBox alone = typesetOrFail("x √");
    // The first glyph is the x. If the lone sign hung below the baseline, the formula's descent
    // would be larger than that of the letter.
    EXPECT_NEAR(alone.descent, glyphBoxes(alone).front().box->descent, tolerance);
}

} // namespace
} // namespace sys::ui::math
