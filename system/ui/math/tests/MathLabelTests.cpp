/*
 * Follows LaTeX text through a label to its error message, its size and its drawn pixels, and
 * checks the cache of typeset formulas. A label built by labelWith either holds a formula box,
 * which gives its size, or an error with no box and a zero size. The drawing tests render such a
 * label at scale 1 and find where it lies from the columns with red ink. The growth test calls
 * typesetLatex directly, and the cache test uses a small cache of its own before it turns to the
 * shared one.
 */
#include "system/testing/GrowthCheck.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/math/MathLabel.hpp"
#include "system/ui/math/MathParser.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sys::ui::math {
namespace {

// Nothing is checked here, so malformed LaTeX can be passed too: the caller reads the outcome from
// the label. The font size and the mode stay at the label's defaults.
std::shared_ptr<MathLabel> labelWith(const std::string& latex) {
    auto label = make<MathLabel>();
    label->setLatex(latex);
    return label;
}

// Zero times gives an empty string, which the nesting test relies on for an empty closing part as
// well.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Asks only that each formula reads without an error and has some width; where its parts lie is
// the concern of the layout tests. The checks do not stop the loop, so one run reports every
// construct that fails.
TEST(MathLabel, EveryListedConstructTypesets) {
    const std::string formulas[] = {
        "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}",
        "\\dfrac{1}{2} + \\tfrac{3}{4} \\cdot \\sqrt[3]{8} \\times 2",
        "\\sum_{k=1}^{n} k^2, \\int_{0}^{1} x\\,dx, \\lim_{x \\to 0} \\frac{\\sin x}{x}",
        "\\left( \\frac{a}{b} \\right) \\left[ x \\right] \\left\\{ y \\right. \\left| z \\right|",
        "\\begin{cases} x & x \\ge 0 \\\\ -x & x < 0 \\end{cases}",
        "\\begin{matrix} 1 & 2 \\end{matrix} \\begin{pmatrix} 1 \\\\ 2 \\end{pmatrix} "
        "\\begin{bmatrix} a & b \\\\ c & d \\end{bmatrix}",
        "\\begin{aligned} x + 1 &= 2 \\\\ x &= 1 \\end{aligned}",
        "\\begin{array}{r|l} 81 & 1 \\\\ + 40 & 2 \\\\ \\hline \\end{array}",
        "\\text{Solve for}\\ x: \\operatorname{arcsec} x \\mathrm{d}x \\mathbf{v} \\mathbb{R}",
        "\\bar{x} \\hat{y} \\vec{v} \\dot{z} \\overline{AB} \\underline{CD}",
        "\\alpha \\beta \\gamma \\Delta \\theta \\pi \\Omega \\varepsilon \\phi",
        "\\infty \\to \\ne \\le \\ge \\approx \\partial f \\prime \\neq \\geq \\rightarrow \\div",
        "a\\,b\\:c\\;d\\!e\\quad f\\qquad g \\ h~i",
        "\\displaystyle x \\textstyle y \\scriptstyle z \\scriptscriptstyle w",
        "f'(x) + f''(x)^2 + \\sin^2 x + \\log_{2} x + \\ln x + \\arcsec 1",
        "a \\\\ b & c \\\\ d",
        "\\{ x \\} \\% 50",
        "π ≤ 2",
    };
    for (const auto& latex : formulas) {
        auto label = labelWith(latex);
        EXPECT_FALSE(label->error()) << latex << ": " << label->error().value_or("");
        EXPECT_GT(label->intrinsicContentSize().width, 0) << latex;
    }
}

// Every case must end in the same state: a message, no formula box and a zero size, with nothing
// left of the part that did read.
TEST(MathLabel, MalformedLatexGivesTheErrorStateAndNoSize) {
    struct Case {
        std::string latex;
        std::string message;
    };
    // Besides LaTeX mistakes the table covers three kinds of bad UTF-8: a byte that cannot start a
    // character, a three-byte sequence cut off after two, and one whose second byte is not a
    // continuation byte. The last two cases are valid text that the font has no glyph for, once in
    // the maths and once inside \\text.
    const Case cases[] = {
        {"\\frac{1}{", "Missing }"},
        {"{x", "Missing }"},
        {"x}", "Unbalanced }"},
        {"x^", "Missing argument"},
        {"\\frac", "Missing argument"},
        {"x^{2}^{3}", "Double superscript"},
        {"x_1_2", "Double subscript"},
        {"\\foo x", "Unknown command \\foo"},
        {"3 \\longdiv { 664 }", "Unknown command \\longdiv"},
        {"\\left( x", "Missing \\right"},
        {"x \\right)", "\\right without \\left"},
        {"\\left\\foo x \\right)", "\\foo is not a delimiter"},
        {"\\left x \\right)", "Missing delimiter after \\left"},
        {"\\begin{matrix} 1", "Missing \\end"},
        {"\\begin{matrix} 1 \\end{pmatrix}", "\\begin{matrix} ended by \\end{pmatrix}"},
        {"\\begin{foo} x \\end{foo}", "Unknown environment foo"},
        {"\\end{matrix}", "\\end without \\begin"},
        {"\\begin{array}{lx} 1 \\end{array}", "Unknown column type"},
        {"\\sqrt[3{x}", "Missing ] after the degree of a root"},
        {"\\xrightarrow[a{b}", "Missing ] after the lower label of an arrow"},
        {"\\substack{a \\\\ b", "Missing }"},
        {"x \\not x", "\\not before something it cannot negate"},
        {"\\color{nosuch} x", "Unknown colour nosuch"},
        {"\\textcolor{#12}{x}", "Unknown colour #12"},
        {"\\color red", "Missing { after a colour command"},
        {"\\bigq( x", "Unknown command \\bigq"},
        {"\\bigl x", "Missing delimiter after \\bigl"},
        {"\\text{\\alpha}", "Unknown command in text"},
        {"\\text x", "Missing { after a text command"},
        {"{a & b}", "Misplaced &"},
        {"{a \\\\ b}", "Misplaced \\\\"},
        {"x \\hline", "\\hline is allowed only at the start of a row"},
        {"x \\limits", "\\limits is allowed only after an operator"},
        {"#", "Unexpected character"},
        {"x \\", "A backslash ends the formula"},
        {"\xff", "The text is not valid UTF-8"},
        {"\xe2\x89", "The text is not valid UTF-8"},
        {"\xe2\x28\xa1", "The text is not valid UTF-8"},
        {"\xf0\x9f\x98\x80", "The math font has no character U+1F600"},
        {"\\text{smile \xf0\x9f\x98\x80}", "The math font cannot show the text"},
    };
    for (const auto& test : cases) {
        auto label = labelWith(test.latex);
        // Must stop the test, because the next check dereferences the optional.
        ASSERT_TRUE(label->error()) << test.latex;
        // The message is compared by its beginning only, so the parser may add details after it
        // without breaking the table.
        EXPECT_TRUE(label->error()->starts_with(test.message))
            << test.latex << ": " << *label->error();
        EXPECT_EQ(label->formulaBox(), nullptr);
        EXPECT_EQ(label->intrinsicContentSize(), (Size{0, 0})) << test.latex;
    }
    // Mending the LaTeX clears the error.
    auto label = labelWith("\\frac{1}{");
    // The same label is used again on purpose: setting new LaTeX has to replace the error and not
    // just add a formula beside it.
    label->setLatex("\\frac{1}{2}");
    EXPECT_FALSE(label->error());
}

TEST(MathLabel, NestingIsLimitedToAHundredLevels) {
    // For example, the parts \"{\" and \"}\" at depth 2 give {{x}}.
    const auto nested = [](const std::string& open, const std::string& close, std::size_t depth) {
        return repeated(open, depth) + "x" + repeated(close, depth);
    };
    struct Case {
        std::string open;
        std::string close;
    };
    // Each way to nest has its own case, as each has to count its levels. A command with its
    // braces counts as one level: 100 times \\sqrt{ is accepted and 101 times is refused. The case
    // with an empty closing part nests by arguments without braces, as in \\sqrt \\sqrt x.
    const Case cases[] = {{"{", "}"},          {"\\sqrt{", "}"},
                          {"x^{", "}"},        {"\\left(", "\\right)"},
                          {"\\frac{1}{", "}"}, {"\\begin{matrix}", "\\end{matrix}"},
                          {"\\sqrt ", ""},     {"\\substack{", "}"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.open);
        // The limit itself is still accepted and the first level beyond it fails. The message
        // below also ties maximumNesting to 100, so a change of the constant needs a change here.
        EXPECT_FALSE(labelWith(nested(test.open, test.close, maximumNesting))->error());
        const auto tooDeep = labelWith(nested(test.open, test.close, maximumNesting + 1));
        ASSERT_TRUE(tooDeep->error());
        EXPECT_TRUE(tooDeep->error()->starts_with("The formula is nested more than 100 levels"));
    }
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_TRUE(labelWith(nested("{", "}", 200000))->error());
}

TEST(MathLabel, TypesettingGrowsLinearlyWithTheLength) {
    const std::string piece = "x^{2} + \\frac{1}{y_1} - \\sqrt{z} \\cdot \\left( a \\right) = ";
    // The formula is typeset directly and not through a label, since a cached result would hide
    // the cost of the work being measured.
    const auto growth = sys::testing::measureGrowth(200, [&](std::size_t n) {
        EXPECT_TRUE(typesetLatex(repeated(piece, n), 20, MathStyle::display).box);
    });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
    // Many short rows go through the table layout, where column widths and alignment depend on all
    // the rows, so work repeated for each row would show up here.
    const auto rows = sys::testing::measureGrowth(200, [&](std::size_t n) {
        EXPECT_TRUE(typesetLatex(repeated("a & = b \\\\ ", n), 20, MathStyle::display).box);
    });
    EXPECT_LT(rows.ratio(), sys::testing::linearGrowthBound);
}

TEST(MathLabel, SizesAreTheFormulasWithTheInsetsAndZeroWithoutAFormula) {
    auto label = labelWith("\\frac{a}{b}");
    const MathBox* box = label->formulaBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(label->intrinsicContentSize(), (Size{box->width, box->ascent + box->descent}));
    label->setContentInsets(EdgeInsets{1, 2, 3, 4});
    // The first and third insets add to the height, 1 + 3 = 4, and the second and fourth to the
    // width, 2 + 4 = 6.
    const Size withInsets{box->width + 6, box->ascent + box->descent + 4};
    EXPECT_EQ(label->intrinsicContentSize(), withInsets);
    // The fitting size is the formula's whatever size is offered: a formula is not broken.
    EXPECT_EQ(label->sizeThatFits(Size{10, 10}), withInsets);
    EXPECT_EQ(label->sizeThatFits(Size{1000, 1000}), withInsets);

    // Copied by value so that the check below compares with the width from before the change of
    // size.
    const double width = box->width;
    label->setFontSize(40);
    // The width doubles at 40 points, so this also fixes the label's default size at 20.
    EXPECT_NEAR(label->formulaBox()->width, 2 * width, 1e-9);
    // The text style sets the fraction smaller.
    label->setLabelMode(MathLabelMode::text);
    EXPECT_LT(label->formulaBox()->ascent, 2 * box->ascent);

    // A label that was never given LaTeX and one given an empty string both take no room, and the
    // former is not in an error state.
    EXPECT_EQ(make<MathLabel>()->intrinsicContentSize(), (Size{0, 0}));
    EXPECT_FALSE(make<MathLabel>()->error());
    label->setLatex("");
    EXPECT_EQ(label->intrinsicContentSize(), (Size{0, 0}));
}

// The leftmost and rightmost columns with ink of the colour (red over white).
std::pair<int, int> redColumns(const Image& image) {
    const auto pixels = image.pixels();
    // The starting values lie outside the image, so a picture without red gives {width, -1}.
    // Callers test the second value against -1 to learn whether anything was drawn.
    int first = image.pixelWidth();
    int last = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Four bytes a pixel, row after row: in an image 200 pixels wide, the pixel at x = 5,
            // y = 2 starts at (2 * 200 + 5) * 4 = 1620.
            const auto* p = &pixels[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4];
            // White fails on its high green and blue. Pale pixels at the smoothed edges of a glyph
            // fail too, which is one reason for the tolerance of a few pixels in the tests.
            if (p[0] > 200 && p[1] < 100 && p[2] < 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST(MathLabel, DrawsItsFormulaInItsColourWhereItsAlignmentPutsIt) {
    auto label = labelWith("x^2 + y^2 = z^2");
    label->setTextColor(Color::sRGB(1, 0, 0, 1));
    label->setBackgroundColor(Color::white());
    label->setContentInsets(EdgeInsets{0, 10, 0, 10});
    const double width = label->intrinsicContentSize().width;
    // The width already holds both insets, so 100 points are left over. The ink should begin at 10
    // on the left, at 10 + 50 = 60 when centred and at 10 + 100 = 110 on the right.
    label->setFrame(Rect{{0, 0}, {width + 100, 40}});

    label->setTextAlignment(TextAlignment::left);
    const auto left = redColumns(render(*label, 1));
    label->setTextAlignment(TextAlignment::center);
    const auto centre = redColumns(render(*label, 1));
    label->setTextAlignment(TextAlignment::right);
    const auto right = redColumns(render(*label, 1));
    ASSERT_GE(left.second, 0);
    EXPECT_NEAR(left.first, 10, 3);
    EXPECT_NEAR(centre.first, 60, 3);
    EXPECT_NEAR(right.first, 110, 3);
    // Alignment may only move the ink, so its extent stays the same.
    EXPECT_NEAR(right.second - right.first, left.second - left.first, 1);
    // Too wide for its bounds, the formula starts at the leading inset.
    label->setFrame(Rect{{0, 0}, {width / 2, 40}});
    // The alignment is still right at this point, and the leading inset wins over it.
    EXPECT_NEAR(redColumns(render(*label, 1)).first, 10, 3);
    // A label in the error state draws nothing.
    label->setLatex("\\frac{");
    EXPECT_EQ(redColumns(render(*label, 1)).second, -1);
}

TEST(MathLabel, DrawsColouredPartsInTheirColourAndTheRestInItsOwn) {
    auto label = labelWith("\\textcolor{red}{x} + \\cancel{y} + z + w");
    // With black text, red pixels can come only from the \\textcolor part.
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::white());
    const double width = label->intrinsicContentSize().width;
    label->setFrame(Rect{{0, 0}, {width, 40}});
    const auto red = redColumns(render(*label, 1));
    ASSERT_GE(red.second, 0);
    // The coloured x is the first of four terms, so its ink has to end within the first quarter of
    // the label.
    EXPECT_LT(red.second, width / 4);
    label->setLatex("x + \\cancel{y} + z + w");
    // The stroke of \\cancel takes the text colour, so without \\textcolor no red is left.
    EXPECT_EQ(redColumns(render(*label, 1)).second, -1);
}

TEST(MathLabel, TheLayoutCacheKeepsTheMostRecentlyUsedFormulas) {
    MathLayoutCache cache(3);
    const auto first = cache.formula("a", 20, MathStyle::display);
    // A hit has to give back the kept result itself and not a new layout that looks the same.
    EXPECT_EQ(cache.formula("a", 20, MathStyle::display), first);
    cache.formula("b", 20, MathStyle::display);
    cache.formula("c", 20, MathStyle::display);
    cache.formula("a", 20, MathStyle::display); // a is now the most recent
    cache.formula("d", 20, MathStyle::display); // b, the least recent, goes
    EXPECT_EQ(cache.size(), 3u);
    // From the most recent, the order was c, b, a, then a, c, b after the second use of a, and d,
    // a, c once d came in. The check uses contains because asking for the formula would insert b
    // again.
    EXPECT_FALSE(cache.contains("b", 20, MathStyle::display));
    EXPECT_TRUE(cache.contains("a", 20, MathStyle::display));
    // The size and the style are part of the key; errors are kept like formulas.
    EXPECT_NE(cache.formula("a", 21, MathStyle::display), first);
    EXPECT_NE(cache.formula("a", 20, MathStyle::text), first);
    EXPECT_TRUE(cache.formula("\\frac", 20, MathStyle::display)->error);

    // The labels' cache holds 512 formulas.
    for (int i = 0; i < 600; ++i) {
        // The labels are dropped at once, but their 600 different formulas pass through the shared
        // cache, more than it can hold. Its size then equals the capacity whatever earlier tests
        // left in it.
        labelWith(std::to_string(i));
    }
    EXPECT_EQ(MathLayoutCache::shared().size(), MathLayoutCache::defaultCapacity);
    EXPECT_EQ(MathLayoutCache::defaultCapacity, 512u);
}

} // namespace
} // namespace sys::ui::math
