/*
 * Pins how the shared regular-expression helper reports its results: regexMatches returns one flat
 * list with the groups of every match in turn, and hasMatch a plain yes or no. The list can be
 * read by index only because each match adds the same number of entries, so groups that are empty
 * or took no part still fill their place.
 */
#include "Velmora/Solving/ParserUtilities.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

using velmora::ParserUtilities;
using Strings = std::vector<std::string>;

TEST(ParserUtilities, RegexMatchesGivesTheGroupsOfEveryMatch) {
    const auto& utilities = ParserUtilities::shared();
    const std::string sqrt = R"((sqrt)([\(]?[\{]?[\s\S}]*))";
    EXPECT_EQ(utilities.regexMatches(sqrt, "sqrt(x)"), (Strings{"sqrt", "(x)"}));
    EXPECT_EQ(utilities.regexMatches(sqrt, "x"), Strings{});

    // Seven groups in two matches give 14 entries, so index 7 is the first group of the second
    // match.
    const auto twice = utilities.regexMatches("(a)(b)(c)(d)(e)(f)(g)", "abcdefg-abcdefg");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->size(), 14u);
    EXPECT_EQ((*twice)[7], "a");
}

TEST(ParserUtilities, EmptyOrAbsentGroupsKeepTheCountPerMatch) {
    const auto& utilities = ParserUtilities::shared();
    // In "x xy" the first match has no y and yields an empty string, which keeps the pairs
    // aligned.
    EXPECT_EQ(utilities.regexMatches("(x)(y*)", "x xy"), (Strings{"x", "", "x", "y"}));
    EXPECT_EQ(utilities.regexMatches("(a)?(b)", "b"), (Strings{"", "b"}));
}

TEST(ParserUtilities, HasMatchNeedsAMatchOfAtLeastOneCharacter) {
    const auto& utilities = ParserUtilities::shared();
    // The pattern a* matches the empty string anywhere, so only text with a real "a" counts.
    EXPECT_FALSE(utilities.hasMatch("a*", "bbb"));
    EXPECT_TRUE(utilities.hasMatch("a*", "bba"));
    EXPECT_FALSE(utilities.hasMatch("[a-z]", ""));
}

TEST(ParserUtilities, PatternThatDoesNotCompileIsNoMatch) {
    const auto& utilities = ParserUtilities::shared();
    // No value at all, unlike the empty list that a valid pattern without a match gives.
    EXPECT_FALSE(utilities.regexMatches("(sqrt", "sqrt(x)"));
    EXPECT_FALSE(utilities.hasMatch("(sqrt", "sqrt(x)"));
}

TEST(ParserUtilities, ServesManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> hits(8, 0);
    for (std::size_t index = 0; index < hits.size(); ++index) {
        // Each thread writes to its own element of a vector that no longer grows, so the counts
        // need no lock. Of 200 rounds over ten digits, 20 use the digit 5.
        threads.emplace_back([&hits, index] {
            for (int round = 0; round < 200; ++round) {
                const std::string pattern = "(x)(" + std::to_string(round % 10) + ")";
                hits[index] += ParserUtilities::shared().hasMatch(pattern, "x5") ? 1 : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const int count : hits) {
        EXPECT_EQ(count, 20);
    }
}

} // namespace
