/*
 * Checks that wholeMatch accepts a text only if the match covers all of it, measured in UTF-16
 * units: the emoji text has three characters but four units.
 */
#include "libs/foundation/RegularExpressionHelpers.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

TEST(RegularExpressionHelpers, WholeMatchMustCoverTheTextInUtf16Units) {
    const auto as = *sys::RegularExpression::compile("a+");
    const auto match = wholeMatch(as, "aaa");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->captures.front()->text, "aaa");
    // "aaa" is found inside, but it starts after the "b", so the text is not covered.
    EXPECT_FALSE(wholeMatch(as, "baaa"));
    const auto any = *sys::RegularExpression::compile("a.b");
    EXPECT_TRUE(wholeMatch(any, "a😀b")); // one character, two UTF-16 units
    EXPECT_TRUE(wholeMatch(*sys::RegularExpression::compile("é+"), "éé"));
}

} // namespace
} // namespace tamblin
