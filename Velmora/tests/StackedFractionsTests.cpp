/*
 * Checks the rewriting of slashes in LaTeX into \frac. The first test takes plain answers through
 * the parser and then the rewriter; the others feed LaTeX directly, to pin which slashes stay and
 * that very long texts are handled.
 */
#include "Velmora/Solving/StackedFractions.hpp"
#include "Velmora/Solving/WolframParser.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::stackedFractions;

// The display LaTeX of an answer text, blanks left out so that the cases read as formulas.
std::string displayed(const std::string& plainText) {
    std::string latex =
        stackedFractions(velmora::WolframParser::shared().parse(plainText)->toLatex());
    // Blanks inside \text would vanish too, so cases with prose call stackedFractions directly.
    std::erase(latex, ' ');
    return latex;
}

TEST(StackedFractions, DivisionsOfTheAnswerServiceReadAsStackedFractions) {
    // Brackets around a whole operand go, as in (2 a), but stay when a power follows: (x+1)^{2}.
    // Chains group from the left, so 1/2/3 is a half over 3.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x = (-b ± sqrt(b^2 - 4 a c))/(2 a)", "x=\\frac{-b±\\sqrt{b^2-4ac}}{2a}"},
        {"x = 2/3", "x=\\frac{2}{3}"},
        {"x = -1/2 + sqrt(3)/2 i", "x=-\\frac{1}{2}+\\frac{\\sqrt{3}}{2}i"},
        {"x^2/4 + 1", "\\frac{x^{2}}{4}+1"},
        {"d/dx(x^2 + 1) = 2 x", "\\frac{d}{dx}(x^{2}+1)=2x"},
        {"sin(x)/x", "\\frac{\\sin(x)}{x}"},
        {"(x + 1)^2/(x - 1)", "\\frac{(x+1)^{2}}{x-1}"},
        {"1/2/3", "\\frac{\\frac{1}{2}}{3}"},
        {"pi/2", "\\frac{\\pi}{2}"},
        {"x = 3", "x=3"},
    };
    for (const auto& [plain, latex] : cases) {
        EXPECT_EQ(displayed(plain), latex) << plain;
    }
}

TEST(StackedFractions, TextSlashesAndDivisionsWithoutOperandsStay) {
    // A slash needs a complete operand on both sides. In the last case fractions nest three deep
    // and the fourth slash stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\\text {and/or} x", "\\text {and/or} x"},
        {"/2", "/2"},
        {"x = 2/", "x = 2/"},
        {"x + / 3", "x + / 3"},
        {"(1/2", "(\\frac{1}{2}"},
        {"a/(b", "a/(b"},
        {"1/2)", "\\frac{1}{2})"},
        {"\\{1\\}/2", "\\{1\\}/2"},
        {"1/2/3/4/5", "\\frac{\\frac{\\frac{1}{2}}{3}}{4}/5"},
    };
    for (const auto& [latex, expected] : cases) {
        EXPECT_EQ(stackedFractions(latex), expected) << latex;
    }
}

// Deep brackets, long chains and many divisions cost time in step with the text's length.
TEST(StackedFractions, LongTextsAreRewrittenInOnePass) {
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '(') + "1/2" + std::string(depth, ')');
    };
    // At 200 brackets the division is still rewritten; at 200000 the text comes back unchanged.
    EXPECT_EQ(stackedFractions(nested(200)),
              std::string(200, '(') + "\\frac{1}{2}" + std::string(200, ')'));
    const std::size_t count = 200000;
    EXPECT_EQ(stackedFractions(nested(count)), nested(count))
        << "a division deeper than the brackets followed keeps its slash";

    std::string chain = "1";
    for (std::size_t i = 0; i < count; ++i) {
        chain += "/2";
    }
    // Only some \frac is required, since the nesting limit leaves later slashes of the chain in
    // place.
    EXPECT_NE(stackedFractions(chain).find("\\frac"), std::string::npos);

    std::string sums;
    for (std::size_t i = 0; i < count; ++i) {
        sums += "(1/2)/(3/4) + ";
    }
    // Each term nests just two deep, so none of the 600000 slashes may remain.
    EXPECT_EQ(stackedFractions(sums).find('/'), std::string::npos);
}

} // namespace
