/*
 * Checks that a bad pattern gives no expression, and how a compiled one reports its matches.
 * Capture 0 of a match is the whole match and the groups follow by number, each one optional.
 * Locations and lengths count UTF-16 units while the texts are UTF-8, so a location is not an
 * index into the searched string.
 */
#include "system/foundation/RegularExpression.hpp"

#include <gtest/gtest.h>

namespace {

using sys::RegularExpression;

// Gathers capture 0 of each match in the order found. It is read without a check because a match
// has its whole text even when that text is empty.
std::vector<std::string> wholeMatches(const RegularExpression& expression, std::string_view text) {
    std::vector<std::string> texts;
    for (const auto& match : expression.matches(text)) {
        texts.push_back(match.captures.front()->text);
    }
    return texts;
}

TEST(RegularExpression, InvalidPatternDoesNotCompile) {
    EXPECT_FALSE(RegularExpression::compile("(sqrt"));
    EXPECT_FALSE(RegularExpression::compile("[a-"));
    EXPECT_TRUE(RegularExpression::compile(R"((sqrt)([\(]?[\{]?[\s\S}]*))"));
}

TEST(RegularExpression, FindsEveryNonOverlappingMatchWithItsGroups) {
    const auto expression = RegularExpression::compile("([a-z])([0-9])");
    ASSERT_TRUE(expression);
    const auto matches = expression->matches("a1 b2c3");
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[1].captures[0]->text, "b2");
    EXPECT_EQ(matches[1].captures[1]->text, "b");
    EXPECT_EQ(matches[1].captures[2]->text, "2");
    // In "a1 b2c3" the matches start at 0, 3 and 5; the third follows the second without a gap.
    EXPECT_EQ(matches[2].captures[0]->location, 5u);
}

TEST(RegularExpression, ReportsEmptyMatchesAndMovesOnOneCharacter) {
    const auto expression = RegularExpression::compile("a*");
    ASSERT_TRUE(expression);
    // Nothing but empty matches: one before each b and one at the end of the text.
    EXPECT_EQ(wholeMatches(*expression, "bbb"), (std::vector<std::string>{"", "", "", ""}));
    // Empty at 0, "aa" from 1 to 3, empty before the last b at 3 and empty at the end.
    EXPECT_EQ(wholeMatches(*expression, "baab"), (std::vector<std::string>{"", "aa", "", ""}));
    EXPECT_FALSE(expression->hasNonEmptyMatch("bbb"));
    // The first match here is empty, so the search has to go on past it to reach the a.
    EXPECT_TRUE(expression->hasNonEmptyMatch("bab"));
}

TEST(RegularExpression, GroupOutsideTheMatchHasNoCapture) {
    const auto expression = RegularExpression::compile("(a)?b");
    ASSERT_TRUE(expression);
    const auto match = expression->firstMatch("b");
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->captures[1].has_value());
    // This group takes part but matches nothing, so it has a capture with empty text, unlike the
    // skipped group above.
    const auto empty = RegularExpression::compile("(a*)b")->firstMatch("b");
    ASSERT_TRUE(empty && empty->captures[1]);
    EXPECT_EQ(empty->captures[1]->text, "");
}

TEST(RegularExpression, CountsLocationsInUtf16AndReturnsUtf8Texts) {
    // "é" is one UTF-16 unit, the mathematical italic x two (a surrogate pair).
    const auto expression = RegularExpression::compile("(.)=");
    ASSERT_TRUE(expression);
    const auto match = expression->firstMatch("é\U0001D465=1");
    ASSERT_TRUE(match);
    // The é fills unit 0, the x units 1 and 2, and the equals sign unit 3. Counted in UTF-8 bytes
    // it would be location 2 and length 5.
    EXPECT_EQ(match->captures[0]->location, 1u);
    EXPECT_EQ(match->captures[0]->length, 3u);
    EXPECT_EQ(match->captures[1]->text, "\U0001D465");
}

TEST(RegularExpression, IsCaseSensitiveAndDotStopsAtLineBreaks) {
    const auto expression = RegularExpression::compile("sin.x");
    ASSERT_TRUE(expression);
    EXPECT_FALSE(expression->firstMatch("Sin x"));
    EXPECT_FALSE(expression->firstMatch("sin\nx"));
    EXPECT_TRUE(expression->firstMatch("sin x"));
}

TEST(RegularExpression, MalformedUtf8IsSearchedWithoutFailing) {
    const auto expression = RegularExpression::compile("x");
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->matches(std::string("\xff\xfex\xc3")).size(), 1u);
}

} // namespace
