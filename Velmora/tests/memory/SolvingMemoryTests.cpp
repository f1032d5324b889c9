// The text readers of the solving engine on long input: the heap they hold at once stays within a
// small multiple of the text, and their time grows linearly with it.
#include "Velmora/Solving/EquationParser.hpp"
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/StackedFractions.hpp"
#include "Velmora/Solving/WolframParser.hpp"
#include "Velmora/tests/memory/HeapPeak.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace velmora;

// The most a reader may hold at once, as a multiple of the text's length: the text's own copies,
// the bracket table, the output and a bounded working set.
constexpr double maximumPeakPerInputByte = 20;

std::string repeated(std::string_view unit, std::size_t length) {
    std::string text;
    text.reserve(length + unit.size());
    while (text.size() < length) {
        text += unit;
    }
    return text;
}

// The answer road: an answer or step text to display LaTeX, its divisions stacked.
void answerRoad(const std::string& text) {
    EXPECT_FALSE(stackedFractions(WolframParser::shared().parse(text)->toLatex()).empty());
}

// The problem road: recognised LaTeX to the display text, the matrix test and the classifier.
void problemRoad(const std::string& text) {
    const auto equation = InputEquation::fromRecognition(text, text, text);
    EXPECT_FALSE(equation.displayLatex.empty());
    EquationParser::parse(equation.displayLatex);
}

struct Shape {
    const char* name;
    // A text of about the given length.
    std::string (*make)(std::size_t length);
    void (*road)(const std::string&);
};

std::string powersAndIndices(std::size_t length) {
    return repeated("x^{a}_{b}", length);
}

const Shape shapes[] = {
    {"powers and indices on the problem road", powersAndIndices, problemRoad},
    {"powers and indices on the answer road", powersAndIndices, answerRoad},
    {"\"1,\" on the answer road", [](std::size_t length) { return repeated("1,", length); },
     answerRoad},
    {"a braced list on the answer road",
     [](std::size_t length) { return "{" + repeated("1,", length) + "1}"; }, answerRoad},
    {"nested trigonometric functions on the answer road",
     [](std::size_t length) { return repeated("sin(cos(tan(x)))", length); }, answerRoad},
    {"trigonometric chains with groups on the problem road",
     [](std::size_t length) {
         return repeated("\\sin \\cos \\sin \\cos (x) (x) (x) (x) ", length);
     },
     problemRoad},
    {"a trigonometric function of a long group on the problem road",
     [](std::size_t length) { return "\\sin {" + powersAndIndices(length) + "}"; }, problemRoad},
    {"a limit inside a trigonometric argument on the problem road",
     [](std::size_t length) {
         return "\\cos (\\lim _{" + powersAndIndices(length / 2) + "} " +
                powersAndIndices(length / 2) + ")";
     },
     problemRoad},
    {"a power and a fraction without braces inside trigonometric arguments",
     [](std::size_t length) {
         return "\\sin {x ^ " + repeated("(a)", length / 2) + "} + \\cos {\\frac " +
                repeated("(a)", length / 2) + "}";
     },
     problemRoad},
    {"64 nested braces on the problem road",
     [](std::size_t length) {
         return std::string(64, '{') + powersAndIndices(length) + std::string(64, '}');
     },
     problemRoad},
    {"64 nested parentheses on the answer road",
     [](std::size_t length) {
         return std::string(64, '(') + repeated("1,", length) + std::string(64, ')');
     },
     answerRoad},
    {"a raised exponent on the answer road",
     [](std::size_t length) { return "e^(" + repeated("x + 1,", length) + ")"; }, answerRoad},
    {"equation rows on the problem road",
     [](std::size_t length) { return repeated("x=1\\\\", length); }, problemRoad},
    {"root indices on the problem road",
     [](std::size_t length) { return repeated("\\sqrt[3]{x}", length); }, problemRoad},
    {"divisions of groups on the answer road",
     [](std::size_t length) {
         return repeated("x = (-b + sqrt(b^2 - 4 a c))/(2 a) + 1/2 ", length);
     },
     answerRoad},
    {"deep brackets around a division on the answer road",
     [](std::size_t length) {
         return std::string(length / 2, '(') + "1/2" + std::string(length / 2, ')');
     },
     answerRoad},
    {"words and Greek letters on the answer road",
     [](std::size_t length) { return repeated("theta alpha word ", length); }, answerRoad},
    {"answer lines of limits, sums and integrals",
     [](std::size_t length) {
         return repeated("lim_(x->0) x sum_(k=1)^n k integral_0^1 x dx\\n", length);
     },
     answerRoad},
};

TEST(SolvingMemory, PeakStaysWithinASmallMultipleOfTheText) {
    if (!velmora::testing::heapPeakCounted) {
        GTEST_SKIP() << "the heap is not counted in this build";
    }
    // Large enough that the tree of nodes the readers used to keep (over 70 bytes per byte of
    // text) would stand far above every fixed cost.
    constexpr std::size_t length = 1600 * 1024;
    for (const auto& shape : shapes) {
        const std::string text = shape.make(length);
        const std::size_t peak = velmora::testing::heapPeakDuring([&] { shape.road(text); });
        EXPECT_LE(static_cast<double>(peak), maximumPeakPerInputByte * text.size())
            << shape.name << ": " << peak << " bytes at once for " << text.size();
    }
}

TEST(SolvingMemory, TimeGrowsLinearly) {
    for (const auto& shape : shapes) {
        std::string text;
        const auto growth = sys::testing::measureGrowth(
            8 * 1024, [&](std::size_t) { shape.road(text); }, 5,
            [&](std::size_t length) { text = shape.make(length); });
        EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound) << shape.name;
    }
}

} // namespace
