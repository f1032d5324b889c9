/*
 * Checks how equation texts are sorted into types, how the types map to and from their raw values,
 * and that each type has search phrases. The order of the rules matters, since one text can fit
 * several, and a table of examples pins down which one wins. The quadratic rule gets extra care:
 * it is compared with its own regular expression on random short texts, then tried on long ones,
 * where the result must stay right and the running time must grow no faster than linearly.
 */
#include "Velmora/Solving/EquationParser.hpp"
#include "system/foundation/RegularExpression.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <gtest/gtest.h>
#include <random>

namespace {

using velmora::EquationParser;
using Type = EquationParser::EquationType;

TEST(EquationParser, ClassifiesByTheFirstRuleThatHolds) {
    struct Case {
        std::string text;
        Type type;
    };
    // Matching is on plain text and minds the case. "point" and "print 2+2" count as integration,
    // each containing "int", while "Sin(x)=0" with a capital falls through to arithmetic.
    // Trigonometry wins over limits in "lim x->0 sin x / x", and "x^12+x^2=0" is a polynomial in
    // spite of its square.
    const std::vector<Case> cases = {
        {"integral x^2 dx", Type::integration},
        {"point", Type::integration},
        {"print 2+2", Type::integration},
        {"d/dx x^3", Type::differentiation},
        {"dy/dx = 3", Type::differentiation},
        {"sin(x)=0", Type::trigonometry},
        {"lim x->0 sin x / x", Type::trigonometry},
        {"x^2+3x+2=0", Type::quadraticEquation},
        {"x ^ 2 = 4x", Type::quadraticEquation},
        {"2 = y + y^2", Type::quadraticEquation},
        {"x^3-1=0", Type::polynomial},
        {"x^12+x^2=0", Type::polynomial},
        {"2x+3=7", Type::linearEquation},
        {"2xy=4", Type::arithmetic},
        {"Sin(x)=0", Type::arithmetic},
        {"lim(x->0) 1/x", Type::limits},
        {"log(x)=2", Type::logarithms},
        {"ln(x)=2", Type::logarithms},
        {"sqrt(x)=2", Type::algebra},
        {"2+2", Type::arithmetic},
        {"", Type::arithmetic},
        {"ABC", Type::arithmetic},
    };
    for (const auto& [text, type] : cases) {
        // Comparing raw values makes a failure print the names of the types.
        EXPECT_EQ(EquationParser::rawValue(EquationParser::parse(text)),
                  EquationParser::rawValue(type))
            << "text: " << text;
    }
}

TEST(EquationParser, TypesComeFromTheirRawValues) {
    // A new type changes this count, a reminder that it needs a raw value and search phrases too.
    ASSERT_EQ(EquationParser::allCases.size(), 10u);
    for (const Type type : EquationParser::allCases) {
        EXPECT_EQ(EquationParser::equationType(EquationParser::rawValue(type)), type);
    }
    EXPECT_EQ(EquationParser::rawValue(Type::quadraticEquation), "quadraticEquation");
    // A text that is no raw value gives no type; the empty text is no exception.
    EXPECT_FALSE(EquationParser::equationType("Limits"));
    EXPECT_FALSE(EquationParser::equationType(""));
}

TEST(EquationParser, EveryTypeHasLocalisedSearchPhrases) {
    EXPECT_EQ(EquationParser::youtubeSearchRequest(Type::quadraticEquation),
              "how to solve quadratic equations");
    EXPECT_EQ(EquationParser::wikiSearchRequest(Type::limits), "Limit of a function");
    for (const Type type : EquationParser::allCases) {
        const std::string raw(EquationParser::rawValue(type));
        // The text compared against has the form of a lookup key, such as
        // "youtube.quadraticEquation.request" for the quadratic type. Getting it back would mean
        // that the key was shown instead of a phrase.
        EXPECT_NE(EquationParser::youtubeSearchRequest(type), "youtube." + raw + ".request");
        EXPECT_NE(EquationParser::wikiSearchRequest(type), "wiki." + raw + ".request");
    }
}

TEST(EquationParser, TheQuadraticRuleHoldsWhereItsPatternMatches) {
    // Short texts of the characters the pattern turns on, line breaks among them, against the
    // pattern itself: on them its backtracking is quick.
    const auto quadratic = sys::RegularExpression::compile(EquationParser::PATTERN_QUADRATIC);
    const auto higherPower = sys::RegularExpression::compile(EquationParser::PATTERN_HIGHER_POWER);
    ASSERT_TRUE(quadratic && higherPower);
    // Besides "\n" there are other characters that can count as line ends, such as "\r", U+2028
    // and U+0085, because the rule has to treat each as the pattern does.
    const std::vector<std::string> pieces = {"x", "y", "X",  " ",  "^",      "2",      "3",
                                             "=", "+", "\n", "\r", "\u2028", "\u0085", "\f"};
    std::mt19937 random(42);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 10)(random);
        for (int index = 0; index < length; ++index) {
            text +=
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        // The higher power is tested first: a text that matches it is not quadratic even when the
        // quadratic pattern matches too.
        const bool expected = !higherPower->firstMatch(text) && quadratic->firstMatch(text);
        ASSERT_EQ(EquationParser::parse(text) == Type::quadraticEquation, expected)
            << "text: " << text;
    }
}

TEST(EquationParser, LongTextsAreClassifiedWholeInLinearTime) {
    // Each repeat adds the five characters "ab^2 ", so a count of 2000 gives 10000 characters full
    // of squares, each a possible start for a match.
    const auto text = [](std::size_t count) {
        std::string letters;
        for (std::size_t index = 0; index < count; ++index) {
            letters += "ab^2 ";
        }
        return letters;
    };
    // Puts 100 characters before the square, so the rule has to look beyond the beginning of the
    // text.
    std::string sums;
    for (int index = 0; index < 50; ++index) {
        sums += "1+";
    }
    EXPECT_EQ(EquationParser::parse(sums + "x^2+3x+2=0"), Type::quadraticEquation);
    // Squares without an equals sign do not make a quadratic equation.
    EXPECT_EQ(EquationParser::parse(text(2000)), Type::polynomial);
    EXPECT_EQ(EquationParser::parse("x^2=" + text(2000)), Type::quadraticEquation);
    EXPECT_EQ(EquationParser::parse(text(2000) + "=" + text(2000)), Type::quadraticEquation);
    // The line break parts the squares from the equals sign, and the text falls through to
    // polynomial.
    EXPECT_EQ(EquationParser::parse(text(2000) + "\n= 1"), Type::polynomial);
    // Both sides of the equation grow with the count; at 250 the text has 2 * 1250 + 1 = 2501
    // characters. A rule that scanned the rest of the text again from each square would do work
    // that grows with the square of the length.
    const auto growth = sys::testing::measureGrowthOn(
        250, [&](std::size_t count) { return text(count) + "=" + text(count); },
        [](const std::string& equation) { EquationParser::parse(equation); });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

} // namespace
