#include "tools/services/ReadProblem.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

ProblemReader::Reading readAlike(const std::string& text) {
    return {text, 0.9, {text, text, text}};
}

TEST(ReadProblemTest, ShowsOnlyReadingsThatAreSchoolProblems) {
    struct Case {
        const char* text;
        const char* latex; ///< empty: "no problem recognised"
    };
    const Case cases[] = {
        {"3x + 5 = 20", "3x+5=20"},
        {"x2 - 5x + 6 = 0", "x^{2}-5x+6=0"},
        {"2(x + 3) = 14", "2(x+3)=14"},
        {"x/4 + 1.5 >= 7", "\\frac{x}{4}+1.5\\geq 7"},
        {"2x + y = 47\nx - 9y = 11", "\\begin{array}{l}2x+y=47\\\\x-9y=11\\end{array}"},
        {"12 + 7", "12+7"},
        {".", ""},                   // a mark that is no letter or digit
        {"7", ""},                   // a number alone asks nothing
        {"x - 15223", ""},           // letters with the relation lost
        {"^x^278x^412", ""},         // a power of nothing
        {"x^ + 1 = 2", ""},          // a power sign with no power
        {"8x + 12 =", ""},           // a side missing
        {"3x + = 4", ""},            // two signs in a row
        {"x = 2 = 3", ""},           // two relations
        {"4. = 2x", ""},             // a decimal point with no decimals
        {"((x + 1) = 2", ""},        // an unclosed bracket
        {"2x + y\nx - 9y = 11", ""}, // a system's line that is no equation
        {"", ""},
    };
    for (const auto& reading : cases) {
        SCOPED_TRACE(reading.text);
        EXPECT_EQ(problemOfReading(readAlike(reading.text)).latex, reading.latex);
    }
}

TEST(ReadProblemTest, ShowsAProblemOnlyWhenThreeCompletePassesAndMostOfThemReadItAlike) {
    struct Case {
        std::vector<std::string> passes;
        const char* latex;
    };
    const Case cases[] = {
        {{"3x + 5 = 20", "3x+5=20", "9x + 5 = 20", "3x + 5 = 20"},
         "3x+5=20"}, // blanks do not matter
        {{"9x + 5 = 20", "3x + 5 = 20", "3x + 5 = 2", "3x + 5 = 20", "3x + 5 = 20"}, "3x+5=20"},
        {{"x2 - 5x + 6 = 0", "x^2 - 5x + 6 = 0", "x2-5x+6=0"}, "x^{2}-5x+6=0"}, // two spellings
        {{"4x + 10 = 29", "4x + 10 = 22", "4x + 10 = 29"}, ""}, // two alike are not enough
        {{"x + 13 = 22", "x + 13 = 22", "x + 13 = 22", "8x + 13522", "8x + 13 = 22", "x+13=2"},
         ""}, // as many read otherwise, a pass that is no problem among them
        {{"3x + 5 =", "3x + 5 =", "3x + 5 =", "3x + 5 = 20"}, ""}, // alike, but no problem
        {{"3x + 5 = 20"}, ""},                                     // one pass alone
        {{}, ""},
    };
    for (const auto& reading : cases) {
        SCOPED_TRACE(reading.passes.empty() ? "" : reading.passes.front());
        EXPECT_EQ(problemOfReading({"", 0.9, reading.passes}).latex, reading.latex);
    }
}

TEST(ReadProblemTest, DeeplyNestedBracketsAreRefusedWithoutExhaustingTheStack) {
    const std::string deep(200000, '(');
    EXPECT_EQ(problemOfReading(readAlike(deep + "x" + std::string(200000, ')') + "=1")).latex, "");
}

} // namespace
} // namespace tools
