// Draws a sheet of typeset formulas with the math label and saves it as PNG at 3x: the
// quadratic formula, a system in cases, integrals and sums with limits, matrices, a limit,
// nested fractions and roots, accents, bars and text. docs/images/math-sheet.png is its output.
#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/math/MathLabel.hpp"
#include "system/ui/testing/Screenshot.hpp"

#include <iostream>
#include <utility>
#include <vector>

using namespace sys::ui;

namespace {

// Each pair is a caption and its LaTeX, drawn from top to bottom in this order. Backslashes are
// doubled for C++, so a LaTeX row break is four of them here. Neighbouring literals are joined
// with nothing between them, so a piece keeps its own trailing space where one is wanted.
const std::vector<std::pair<std::string, std::string>> formulas = {
    {"Quadratic formula", "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}"},
    {"System in cases", "\\begin{cases} 2x + y = 7 \\\\ x - y = -1 \\end{cases} \\qquad "
                        "\\left\\{\\begin{array}{l} z+y=7 \\\\ z-y=7 \\end{array}\\right."},
    {"Integral and sum with limits",
     "\\int_{0}^{1} x^{2}\\,dx = \\frac{1}{3} \\qquad \\sum_{k=1}^{n} k^2 = "
     "\\frac{n(n+1)(2n+1)}{6}"},
    {"Matrices",
     "A = \\begin{pmatrix} 1 & 2 \\\\ 3 & 4 \\end{pmatrix}, \\quad "
     "\\begin{bmatrix} a_{11} & a_{12} & a_{13} \\\\ a_{21} & a_{22} & a_{23} \\end{bmatrix}, "
     "\\quad \\det \\begin{vmatrix} x & y \\\\ z & w \\end{vmatrix}"},
    {"A limit", "\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1, \\quad "
                "\\lim_{n \\to \\infty} \\left(1 + \\frac{1}{n}\\right)^{n} = e"},
    {"Nested fractions and roots",
     "\\frac{1}{1 + \\frac{1}{1 + \\frac{1}{x}}} + \\sqrt[3]{\\sqrt{x + 1} + "
     "\\sqrt{\\frac{a}{b}}} - \\sqrt{\\sqrt{\\sqrt{y}}}"},
    {"Aligned rows", "\\begin{aligned} 2x + 3 &= 7 \\\\ 2x &= 4 \\\\ x &= 2 \\end{aligned}"},
    {"Accents, bars, text and symbols",
     "\\vec{v} \\cdot \\hat{n} = \\bar{x}, \\; \\dot{y} \\ne \\overline{AB} \\le "
     "\\underline{z} \\quad \\text{for all } \\theta \\in \\mathbb{R}, \\; \\alpha \\approx "
     "\\mathbf{F} \\times \\partial f'"},
    {"Words, binomials, primes and frames",
     "x - 3 = 0 \\text {or}\\  x - 2 = 0, \\; \\binom{n}{k}, \\; f''(x), \\; "
     "\\boxed{x = 2}, \\; a \\equiv b \\pmod{n}, \\; √2"},
    {"Braces, arrows and cases", "\\underbrace{1 + 2 + 3}_{6} \\quad \\overrightarrow{AB} \\quad "
                                 "|x| = \\begin{cases} x & x \\ge 0 \\\\ -x & x < 0 \\end{cases}"},
};

// Sizes are in points, before the 3x scale: the picture is 760 * 3 = 2280 pixels wide, and a row
// has 760 - 2 * 24 = 712 points.
constexpr double sheetWidth = 760;
constexpr double margin = 24;

} // namespace

// Stacks captions and formulas down one column, with y as the top of the next item. Returns 2 on
// wrong usage, and 1 at the first formula with an error, before any picture is saved.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_math_sheet <png file>\n";
        return 2;
    }
    // Installed before the first label is made, so that text can be measured while the rows are
    // being placed.
    PangoTextEngine::install();
    auto sheet = make<View>();
    sheet->setBackgroundColor(Color::white());
    double y = margin;
    for (const auto& [caption, latex] : formulas) {
        auto title = make<Label>();
        title->setText(caption);
        title->setFont(Font::systemFont(13));
        title->setTextColor(Color::sRGB(0.45, 0.47, 0.52, 1));
        title->setFrame(Rect{{margin, y}, {sheetWidth - 2 * margin, 18}});
        sheet->addSubview(title);
        // The caption's 18 points and a gap of 4.
        y += 22;

        auto formula = make<math::MathLabel>();
        formula->setFontSize(24);
        formula->setLatex(latex);
        formula->setTextAlignment(TextAlignment::center);
        formula->setContentInsets(EdgeInsets{6, 0, 6, 0});
        if (formula->error()) {
            std::cerr << caption << ": " << *formula->error() << "\n";
            return 1;
        }
        // Measured after the font size, LaTeX and insets are set, since the row's height depends
        // on them.
        const Size size = formula->intrinsicContentSize();
        formula->setFrame(Rect{{margin, y}, {sheetWidth - 2 * margin, size.height}});
        sheet->addSubview(formula);
        // For a first formula 40 points high, the caption is at 24, the formula at 46, and the
        // next caption at 46 + 40 + 18 = 104.
        y += size.height + 18;
    }
    // The height is known only now. The last row added a gap of 18 with nothing after it, so that
    // is taken off: with that one formula, 104 + 24 - 18 = 110, which leaves the margin of 24
    // below its bottom edge at 86.
    sheet->setFrame(Rect{{0, 0}, {sheetWidth, y + margin - 18}});
    testing::saveScreenshot(*sheet, argv[1], 3);
    return 0;
}
