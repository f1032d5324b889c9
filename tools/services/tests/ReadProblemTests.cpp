#include "tools/services/ReadProblem.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(ReadProblemTest, ShowsOnlyConfidentReadingsThatAreSchoolProblems) {
    struct Case {
        const char* text;
        double leastSymbolConfidence;
        const char* latex; ///< empty: "no problem recognised"
    };
    const Case cases[] = {
        {"3x + 5 = 20", 0.9, "3x+5=20"},
        {"x2 - 5x + 6 = 0", 0.9, "x^{2}-5x+6=0"},
        {"2(x + 3) = 14", 0.9, "2(x+3)=14"},
        {"x/4 + 1.5 >= 7", 0.9, "\\frac{x}{4}+1.5\\geq 7"},
        {"2x + y = 47\nx - 9y = 11", 0.9, "\\begin{array}{l}2x+y=47\\\\x-9y=11\\end{array}"},
        {"12 + 7", 0.9, "12+7"},
        {"3x + 5 = 20", 0.01, ""},        // the engine guessed
        {".", 0.9, ""},                   // a mark that is no letter or digit
        {"7", 0.9, ""},                   // a number alone asks nothing
        {"x - 15223", 0.9, ""},           // letters with the relation lost
        {"^x^278x^412", 0.9, ""},         // a power of nothing
        {"x^ + 1 = 2", 0.9, ""},          // a power sign with no power
        {"8x + 12 =", 0.9, ""},           // a side missing
        {"3x + = 4", 0.9, ""},            // two signs in a row
        {"x = 2 = 3", 0.9, ""},           // two relations
        {"4. = 2x", 0.9, ""},             // a decimal point with no decimals
        {"((x + 1) = 2", 0.9, ""},        // an unclosed bracket
        {"2x + y\nx - 9y = 11", 0.9, ""}, // a system's line that is no equation
        {"", 0.9, ""},
    };
    for (const auto& reading : cases) {
        SCOPED_TRACE(reading.text);
        EXPECT_EQ(problemOfReading({reading.text, 0.9, reading.leastSymbolConfidence}).latex,
                  reading.latex);
    }
}

TEST(ReadProblemTest, DeeplyNestedBracketsAreRefusedWithoutExhaustingTheStack) {
    const std::string deep(200000, '(');
    EXPECT_EQ(problemOfReading({deep + "x" + std::string(200000, ')') + "=1", 0.9, 0.9}).latex, "");
}

} // namespace
} // namespace tools
