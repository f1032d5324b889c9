#include "tools/services/ReadProblem.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

ProblemReader::Reading readAlike(const std::string& text) {
    return {text, 0.9, {{text, {}}, {text, {}}, {text, {}}}};
}

ProblemReader::Reading readAs(const std::vector<std::string>& texts) {
    ProblemReader::Reading reading{"", 0.9, {}};
    for (const auto& text : texts) {
        reading.completePasses.push_back({text, {}});
    }
    return reading;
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
        {"2xx + 2 > 8", ""},         // one mark read as two letters
        {"x72 - 15x + 56 = 0", ""},  // a caret read as a digit of the power
        {"(x + 1)12 = 9", ""},
        {"3x + 12 = x2", "3x+12=x^{2}"},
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
        EXPECT_EQ(problemOfReading(readAs(reading.passes)).latex, reading.latex);
    }
}

// Each pass gives, for each symbol, how far the engine's choice leads its next one.
TEST(ReadProblemTest, RefusesAReadingWhoseSymbolsTheEngineNearlyReadAsOthers) {
    struct Case {
        const char* what;
        std::vector<ProblemReader::PassText> passes;
        const char* latex;
    };
    const std::vector<double> sure{90, 80, 95, 70, 85, 90, 60};
    const std::vector<double> twoDoubtful{90, 80, 12, 70, 85, 14, 60};
    const std::vector<double> oneDoubtful{90, 80, 3, 70, 85, 90, 60};
    const Case cases[] = {
        {"sure", {{"2x+9>34", sure}, {"2x+9>34", sure}, {"2x+9>34", sure}}, "2x+9>34"},
        {"two doubtful in every pass",
         {{"2x+9>3y", twoDoubtful}, {"2x+9>3y", twoDoubtful}, {"2x+9>3y", twoDoubtful}},
         ""},
        {"one of the two sure in one pass",
         {{"2x+9>34", twoDoubtful},
          {"2x+9>34", twoDoubtful},
          {"2x+9>34", {90, 80, 12, 70, 85, 60, 60}}},
         "2x+9>34"},
        {"one doubtful, every pass alike",
         {{"5x-6=11", oneDoubtful}, {"5x-6=11", oneDoubtful}, {"5x-6=11", oneDoubtful}},
         "5x-6=11"},
        {"one doubtful, passes reading otherwise",
         {{"9x-6=11", oneDoubtful},
          {"9x-6=11", oneDoubtful},
          {"9x-6=11", oneDoubtful},
          {"5x-6=11", sure}},
         ""},
        {"one nearly doubtful, passes reading otherwise",
         {{"9x-6=11", {90, 80, 8, 70, 85, 90, 60}},
          {"9x-6=11", oneDoubtful},
          {"9x-6=11", oneDoubtful},
          {"5x-6=11", sure}},
         "9x-6=11"},
    };
    for (const auto& reading : cases) {
        SCOPED_TRACE(reading.what);
        EXPECT_EQ(problemOfReading({"", 0.9, reading.passes}).latex, reading.latex);
    }
}

// A pass that read part of the page again alone shares that reading with every other such pass:
// with none that read the page whole, three alike are not enough.
TEST(ReadProblemTest, PassesThatEachReadAPartAgainNeedFourAlike) {
    const ProblemReader::PassText whole{"6x+y=58", {}, true};
    const ProblemReader::PassText again{"6x+y=58", {}, false};
    const ProblemReader::PassText other{"6x+y=69", {}, true};
    struct Case {
        const char* what;
        std::vector<ProblemReader::PassText> passes;
        const char* latex;
    };
    const Case cases[] = {
        {"three read again", {again, again, again, other}, ""},
        {"three, one read whole", {again, whole, again, other}, "6x+y=58"},
        {"four read again", {again, again, again, again, other}, "6x+y=58"},
    };
    for (const auto& reading : cases) {
        SCOPED_TRACE(reading.what);
        EXPECT_EQ(problemOfReading({"", 0.9, reading.passes}).latex, reading.latex);
    }
}

TEST(ReadProblemTest, DeeplyNestedBracketsAreRefusedWithoutExhaustingTheStack) {
    const std::string deep(200000, '(');
    EXPECT_EQ(problemOfReading(readAlike(deep + "x" + std::string(200000, ')') + "=1")).latex, "");
}

} // namespace
} // namespace tools
