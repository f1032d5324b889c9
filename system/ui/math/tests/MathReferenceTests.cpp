// The typesetter against a reference typesetter's boxes (KaTeX's, as bench/math/katex-compare.sh
// measures them), and the constructs whose measures set those boxes.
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

constexpr double tolerance = 1e-6;

// The glyph boxes that stand on the formula's baseline at its size, left to right.
std::vector<PlacedBox> baselineGlyphs(const MathBox& root, double size) {
    std::vector<PlacedBox> found;
    for (const auto& glyph : glyphBoxes(root)) {
        if (std::abs(glyph.y) < tolerance && std::abs(glyph.box->fontSize - size) < tolerance) {
            found.push_back(glyph);
        }
    }
    return found;
}

TEST(MathReference, FormulasHaveTheReferenceTypesettersBoxesWithinATenth) {
    // Width, height and depth in ems, in the display style.
    struct Case {
        std::string latex;
        double width;
        double height;
        double depth;
    };
    const Case cases[] = {
        // No word space between prose and a relation or binary operator.
        {"\\text{Area} = \\pi r^{2}", 4.903, 0.864, 0},
        {"\\text{profit} + \\text{cost} = \\text{revenue}", 10.067, 0.695, 0.194},
        // \cdots and \ldots: three dots a thin space apart.
        {"1 + 2 + \\cdots + n", 6.439, 0.644, 0.083},
        {"a_{1}, a_{2}, \\ldots, a_{n}", 5.528, 0.431, 0.194},
        // Braces as long as their body.
        {"\\overbrace{1 + 2 + \\cdots + n}^{n}", 6.439, 1.794, 0.083},
        {"\\underbrace{x + x + \\cdots + x}_{k \\text{ times}}", 6.555, 0.583, 1.417},
        {"\\underbrace{a + b + c}", 3.836, 0.695, 0.731},
        // lim sup and lim inf with a thin space.
        {"\\limsup_{n \\to \\infty} a_{n}", 4.227, 0.695, 0.894},
        {"\\liminf_{n \\to \\infty} a_{n}", 3.938, 0.694, 0.700},
        // \iff with a thick space on each side.
        {"p \\iff q", 3.953, 0.525, 0.194},
        // \tbinom at the text size.
        {"\\tbinom{4}{2}", 1.266, 0.895, 0.350},
        // An empty fraction keeps its parts' shifts and the room beside it.
        {"\\frac{}{}", 0.240, 0.677, 0.686},
        // Slanted letters take their italic correction.
        {"PV = nRT", 5.009, 0.683, 0},
        // The commands of a reference typesetter.
        {"\\cfrac{1}{1 + \\cfrac{1}{2}}", 2.462, 1.590, 2.166},
        {"{n \\choose k}", 2.072, 1.450, 0.950},
        {"\\sum_{\\substack{i = 1 \\\\ i \\ne j}}^{n} a_{i}", 2.431, 1.651, 2.026},
        {"\\bigl( x + y \\bigr)", 3.236, 0.850, 0.350},
        {"\\Bigl( \\frac{a}{b} \\Bigr)", 1.962, 1.150, 0.686},
        {"\\biggl[ x \\biggr]", 1.628, 1.450, 0.950},
        {"\\Biggl( 1 \\Biggr)", 2.084, 1.750, 1.250},
        {"\\begin{dcases} \\frac{1}{x} & x \\neq 0 \\\\ 0 & x = 0 \\end{dcases}", 5.226, 2.050,
         1.550},
        {"17 \\bmod 5 = 2", 5.777, 0.694, 0},
        {"\\textcolor{blue}{2x} + \\textcolor{red}{3} = 7", 4.628, 0.644, 0.083},
        {"{\\color{red} a} + b", 2.180, 0.694, 0.083},
        {"x \\not= y", 2.431, 0.695, 0.194},
        {"x \\stackrel{\\text{def}}{=} y", 2.567, 1.153, 0.194},
        {"\\underset{x}{\\max}", 1.861, 0.431, 0.700},
        {"A \\xrightarrow[g]{f} B", 3.583, 1.108, 0.559},
        {"x + \\phantom{12} = 3", 4.627, 0.644, 0.083},
        {"\\frac{3 \\cancel{(x + 1)}}{\\cancel{(x + 1)}} = 3", 5.645, 1.427, 0.936},
        {"\\begin{array}{cc} 1 & 2 \\\\ 3 & 4 \\end{array}", 2.999, 1.450, 0.950},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex, 1);
        EXPECT_NEAR(root.width, test.width, 0.1 * test.width);
        EXPECT_NEAR(root.ascent, test.height, 0.1 * test.height);
        EXPECT_NEAR(root.descent, test.depth, 0.1 * (test.height + test.depth));
    }
}

TEST(MathReference, GapsBetweenTheGlyphsAreTeXsSpaces) {
    // The gap after the first baseline glyph of each named run, in mu (18ths of an em).
    struct Case {
        std::string latex;
        std::size_t after;
        double mu;
    };
    const Case cases[] = {
        // The dots of \cdots and \ldots: a thin space.
        {"\\cdots", 0, 3},
        {"\\ldots", 1, 3},
        // p ⟺ q: a relation's thick space and \iff's own on each side.
        {"p \\iff q", 0, 10},
        {"p \\iff q", 1, 10},
        // "lim sup": a thin space between the words.
        {"\\limsup x", 2, 3},
        {"\\liminf x", 2, 3},
        // Prose beside a relation or binary operator: that atom's own space alone.
        {"\\text{a} = b", 0, 5},
        {"\\text{a} + b", 0, 4},
        {"b + \\text{a}", 1, 4},
        // a mod b: a binary operator's space and 1 mu more.
        {"a \\bmod b", 0, 5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex, 18);
        const auto glyphs = baselineGlyphs(root, 18);
        ASSERT_GT(glyphs.size(), test.after + 1);
        EXPECT_NEAR(glyphs[test.after + 1].x - glyphs[test.after].right(), test.mu, 1e-3);
    }
    EXPECT_TRUE(boxesWithRole(typesetOrFail("\\text{cost} + 1"), BoxRole::wordSpace).empty());
}

TEST(MathReference, StretchedBracesAndArrowsAreAsLongAsTheirBody) {
    const MathConstants& c = constants();
    // Past the least length of the font's assembly the brace is the body's length exactly;
    // below it, the nearest variant; never under the least brace length.
    struct Case {
        std::string latex;
        double within;
    };
    const Case cases[] = {
        {"\\overbrace{1 + 2 + 3 + 4 + 5}", tolerance},
        {"\\underbrace{a + b + c + d + e + f}", tolerance},
        {"\\overbrace{a + b}", 0.26},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex, 1);
        const PlacedBox brace = onlyBox(root, BoxRole::brace);
        const auto body = baselineGlyphs(root, 1);
        ASSERT_FALSE(body.empty());
        EXPECT_NEAR(brace.box->width, body.back().right() - body.front().x, test.within);
        EXPECT_NEAR(root.width, std::max(brace.box->width, body.back().right() - body.front().x),
                    tolerance);
    }
    EXPECT_GE(onlyBox(typesetOrFail("\\overbrace{x}", 1), BoxRole::brace).box->width, 1.45);

    // An extensible arrow: its labels with half an em beside them, the arrow on the axis, the
    // upper label's baseline and the lower label's top 2 mu off it.
    const MathBox arrow = typesetOrFail("\\xrightarrow[\\text{below}]{a + b + c + d}", 1);
    const PlacedBox shaft = onlyBox(arrow, BoxRole::arrow);
    const PlacedBox above = onlyBox(arrow, BoxRole::upperLimit);
    const PlacedBox below = onlyBox(arrow, BoxRole::lowerLimit);
    EXPECT_NEAR(shaft.box->width, above.box->width + 2 * 0.5 * c.scriptScale, tolerance);
    EXPECT_NEAR((shaft.top() + shaft.bottom()) / 2, c.axisHeight, tolerance);
    EXPECT_NEAR(above.y - shaft.top(), 2.0 / 18, tolerance);
    EXPECT_NEAR(shaft.bottom() - below.top(), 2.0 / 18, tolerance);
    EXPECT_NEAR(onlyBox(typesetOrFail("\\xrightarrow{}", 1), BoxRole::arrow).box->width, 1.469,
                0.01);
}

TEST(MathReference, DelimitersOfFixedSizeTakeTheNearestVariant) {
    // \big … \Bigg and a binomial's parentheses (TeX's \delim1 in the display style, \delim2
    // in the text style): the font's variants nearest 1.2, 1.8, 2.4 and 3 ems.
    struct Case {
        std::string latex;
        double height;
    };
    const Case cases[] = {
        {"\\bigl( x \\bigr)", 1.2}, {"\\Bigl( x \\Bigr)", 1.8}, {"\\biggl( x \\biggr)", 2.4},
        {"\\Biggl( x \\Biggr)", 3}, {"\\Bigl| x \\Bigr|", 1.8}, {"\\binom{n}{k}", 2.4},
        {"\\dbinom{n}{k}", 2.4},    {"\\tbinom{n}{k}", 1.095},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex, 1);
        const PlacedBox left = onlyBox(root, BoxRole::leftDelimiter);
        const PlacedBox right = onlyBox(root, BoxRole::rightDelimiter);
        EXPECT_NEAR(left.height(), test.height, 0.07);
        EXPECT_NEAR(right.height(), left.height(), tolerance);
        EXPECT_NEAR((left.top() + left.bottom()) / 2, constants().axisHeight, 0.01);
    }
    // The text-style binomial is the one the text style sets.
    const MathBox text = typesetOrFail("\\binom{n}{k}", 1, MathStyle::text);
    EXPECT_NEAR(onlyBox(text, BoxRole::leftDelimiter).height(),
                onlyBox(typesetOrFail("\\tbinom{n}{k}", 1), BoxRole::leftDelimiter).height(),
                tolerance);
}

TEST(MathReference, EmptyFractionKeepsItsBarOnTheAxis) {
    const MathConstants& c = constants();
    const MathBox root = typesetOrFail("\\frac{}{}", 1);
    const PlacedBox bar = onlyBox(root, BoxRole::fractionRule);
    EXPECT_NEAR(bar.y + c.fractionRuleThickness / 2, c.axisHeight, tolerance);
    EXPECT_NEAR(root.ascent, c.fractionNumeratorDisplayStyleShiftUp, tolerance);
    EXPECT_NEAR(root.descent, c.fractionDenominatorDisplayStyleShiftDown, tolerance);
}

TEST(MathReference, StackedAndSubstackedScriptsTakeTheScriptStyle) {
    const MathConstants& c = constants();
    // \substack: rows of the limit's size, centred, closer than a table's rows.
    const MathBox sum = typesetOrFail("\\sum_{\\substack{i = 1 \\\\ j = 2}}", 1);
    const PlacedBox limit = onlyBox(sum, BoxRole::lowerLimit);
    for (const auto& glyph : glyphBoxes(*limit.box)) {
        EXPECT_NEAR(glyph.box->fontSize, c.scriptScale, tolerance);
    }
    const auto rows = glyphBoxes(*limit.box);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_LT(rows[0].y - rows[3].y, 0.9 * c.scriptScale);

    // \stackrel is a relation: a thick space on each side; \overset keeps its base's class.
    for (const std::string latex : {"x \\stackrel{a}{=} y", "x \\overset{a}{=} y"}) {
        SCOPED_TRACE(latex);
        const MathBox root = typesetOrFail(latex, 18);
        const auto glyphs = baselineGlyphs(root, 18);
        ASSERT_EQ(glyphs.size(), 3u);
        EXPECT_NEAR(glyphs[1].x - glyphs[0].right(), 5, 1e-3);
        EXPECT_NEAR(glyphs[2].x - glyphs[1].right(), 5, 1e-3);
    }
    const MathBox over = typesetOrFail("\\overset{a}{b}", 1);
    EXPECT_GT(onlyBox(over, BoxRole::upperLimit).bottom(), baselineGlyphs(over, 1)[0].top());
    const MathBox under = typesetOrFail("\\underset{a}{b}", 1);
    EXPECT_LT(onlyBox(under, BoxRole::lowerLimit).top(), baselineGlyphs(under, 1)[0].bottom());
}

TEST(MathReference, ContinuedFractionsStrutTheirNumeratorAndLeaveNoRoomAfter) {
    const MathBox root = typesetOrFail("\\cfrac{1}{2}", 1);
    const PlacedBox numerator = onlyBox(root, BoxRole::numerator);
    EXPECT_GE(numerator.box->ascent, 0.85 - tolerance);
    EXPECT_GE(numerator.box->descent, 0.35 - tolerance);
    const PlacedBox bar = onlyBox(root, BoxRole::fractionRule);
    EXPECT_NEAR(root.width, bar.right(), tolerance);
    EXPECT_NEAR(glyphBoxes(root)[0].box->fontSize, 1, tolerance);
}

TEST(MathReference, ColoursPhantomsAndCancelsKeepTheBodysRoom) {
    // \color paints the rest of its group; \textcolor its argument, not a script after it.
    const MathBox coloured = typesetOrFail("{\\color{red} a b} c + \\textcolor{#00f}{x}^{2}", 1);
    std::vector<PlacedBox> painted;
    testing::collectBoxes(
        coloured, 0, 0, [](const MathBox& box) { return box.color.has_value(); }, painted);
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_EQ(*painted[0].box->color, Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(*painted[1].box->color, Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(*painted[2].box->color, Color::sRGB(0, 0, 1, 1));
    EXPECT_EQ(painted[2].box->kind, MathBox::Kind::glyph);
    // A later \color takes over from an earlier one; any number of them stand in one list.
    const MathBox recoloured = typesetOrFail("a \\color{red} b \\color{blue} c", 1);
    const auto glyphs = glyphBoxes(recoloured);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FALSE(glyphs[0].box->color);
    EXPECT_EQ(*glyphs[1].box->color, Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(*glyphs[2].box->color, Color::sRGB(0, 0, 1, 1));
    std::string many;
    for (int i = 0; i < 1000; ++i) {
        many += "\\color{red} x";
    }
    EXPECT_EQ(glyphBoxes(typesetOrFail(many, 1)).size(), 1000u);

    // A phantom has its body's extent and draws nothing.
    const MathBox phantom = typesetOrFail("\\phantom{\\frac{1}{2}}", 1);
    const MathBox fraction = typesetOrFail("\\frac{1}{2}", 1);
    EXPECT_NEAR(phantom.width, fraction.width, tolerance);
    EXPECT_NEAR(phantom.ascent, fraction.ascent, tolerance);
    EXPECT_NEAR(phantom.descent, fraction.descent, tolerance);
    EXPECT_TRUE(glyphBoxes(phantom).empty());

    // A cancel stroke runs corner to corner past its body; the box keeps the body's room.
    struct Case {
        std::string latex;
        double beside;
        double above;
    };
    for (const Case& test : {Case{"\\cancel{x + 1}", 0.2, 0}, Case{"\\cancel{x}", 0, 0.2}}) {
        SCOPED_TRACE(test.latex);
        const MathBox root = typesetOrFail(test.latex, 1);
        const MathBox body = typesetOrFail(test.latex.substr(8, test.latex.size() - 9), 1);
        const PlacedBox stroke = onlyBox(root, BoxRole::cancel);
        EXPECT_EQ(stroke.box->kind, MathBox::Kind::stroke);
        EXPECT_NEAR(stroke.x, -test.beside, tolerance);
        EXPECT_NEAR(stroke.box->width, body.width + 2 * test.beside, tolerance);
        EXPECT_NEAR(stroke.top(), body.ascent + test.above, tolerance);
        EXPECT_NEAR(stroke.bottom(), -body.descent - test.above, tolerance);
        EXPECT_NEAR(root.width, body.width, tolerance);
        EXPECT_NEAR(root.ascent, body.ascent, tolerance);
    }
}

TEST(MathReference, NotNegatesARelationAsItsNegatedCharacter) {
    struct Case {
        std::string latex;
        std::string negation;
    };
    const Case cases[] = {
        {"\\not=", "\\ne"},
        {"\\not\\in", "\\notin"},
        {"\\not<", "\xe2\x89\xae"},
        {"\\not\\equiv", "\xe2\x89\xa2"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latex);
        EXPECT_EQ(glyphBoxes(typesetOrFail(test.latex))[0].box->glyph,
                  glyphBoxes(typesetOrFail(test.negation))[0].box->glyph);
    }
}

} // namespace
} // namespace sys::ui::math
