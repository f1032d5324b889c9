/*
 * Checks the text helpers: email validity, access by character offset, substrings, random texts,
 * and swapping of space kinds. Offsets count what a reader sees as characters, not bytes or code
 * points. Access comes in two forms: the safe functions answer an empty optional outside the text,
 * while the unchecked ones stop the program.
 */
#include "libs/foundation/TextHelpers.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

TEST(TextHelpers, EmailValidityNeedsTheWholeTextToMatch) {
    for (const char* valid : {"a@b.co", "first.last+tag@mail.example.org", "A_1%x@host-1.IO"}) {
        EXPECT_TRUE(isValidEmail(valid)) << valid;
    }
    const std::string longTopLevel = "a@b." + std::string(65, 'c');
    // The case with a trailing newline matters because in many regex dialects "$" also matches
    // just before a final newline.
    for (const std::string& invalid :
         {std::string(), std::string("a@b.c"), std::string("a@bco"), std::string(" a@b.co"),
          std::string("a@b.co "), std::string("a@b.co\n"), longTopLevel, std::string("@b.co")}) {
        EXPECT_FALSE(isValidEmail(invalid)) << invalid;
    }
}

TEST(TextHelpers, CharactersByOffsetCountGraphemeClusters) {
    // Negative offsets count back from the end: in "abc", -1 is "c", -3 is "a", and -4 is already
    // outside.
    EXPECT_EQ(character("abc", -1), "c");
    EXPECT_EQ(character("abc", 0), "a");
    EXPECT_FALSE(safeCharacter("abc", 3).has_value());
    EXPECT_FALSE(safeCharacter("abc", -4).has_value());
    EXPECT_EQ(safeCharacter("abc", -3), "a");
    // "e" with a combining accent and a flag are one character each.
    const std::string text = "e\u0301\U0001F1EB\U0001F1F7x";
    // The text holds five code points but three characters, so offset 1 is the whole flag and
    // offset 2 would be the "x".
    EXPECT_EQ(character(text, 1), "\U0001F1EB\U0001F1F7");
    EXPECT_EQ(substring(text, Range<std::int64_t>{0, 2}), "e\u0301\U0001F1EB\U0001F1F7");
}

TEST(TextHelpers, SubstringsOfEachRangeKindAndTheirCheckedForms) {
    // The end of a Range is excluded and that of a ClosedRange included, so 1 to 3 gives "bc" here
    // and "bcd" below.
    EXPECT_EQ(substring("abcde", Range<std::int64_t>{1, 3}), "bc");
    EXPECT_EQ(substring("abcde", ClosedRange<std::int64_t>{1, 3}), "bcd");
    EXPECT_EQ(substring("abcde", PartialRangeFrom<std::int64_t>{3}), "de");
    EXPECT_EQ(substring("abcde", PartialRangeThrough<std::int64_t>{1}), "ab");
    EXPECT_EQ(substring("abcde", PartialRangeUpTo<std::int64_t>{1}), "a");

    // A range starting at 3 is refused in a text of three characters, while an excluded upper
    // bound may equal the length, as the next line shows.
    EXPECT_FALSE(safeSubstring("abc", PartialRangeFrom<std::int64_t>{3}).has_value());
    EXPECT_EQ(safeSubstring("abc", PartialRangeUpTo<std::int64_t>{3}), "abc");
    EXPECT_FALSE(safeSubstring("abc", PartialRangeThrough<std::int64_t>{3}).has_value());
    EXPECT_FALSE(safeSubstring("abc", ClosedRange<std::int64_t>{0, 3}).has_value());
    EXPECT_FALSE(safeSubstring("abc", Range<std::int64_t>{-1, 2}).has_value());
    EXPECT_FALSE(safeSubstring("abc", Range<std::int64_t>{0, 4}).has_value());
    EXPECT_EQ(safeSubstring("abc", Range<std::int64_t>{0, 3}), "abc");
}

TEST(TextHelpersDeathTest, UncheckedAccessOutsideTheTextStops) {
    EXPECT_DEATH(character("abc", 3), "outside the text");
    EXPECT_DEATH(substring("abc", Range<std::int64_t>{2, 9}), "outside the text");
}

TEST(TextHelpers, RandomTextsSpacesAndEmptiness) {
    // With a length of 0 nothing is drawn, so the empty alphabet does no harm.
    EXPECT_EQ(random(0, ""), "");
    const std::string digits = randomDigits(64);
    EXPECT_EQ(digits.size(), 64U);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    // The length counts characters: five of them, although each takes two bytes in UTF-8.
    EXPECT_EQ(random(5, "\u00E9"), "\u00E9\u00E9\u00E9\u00E9\u00E9");

    // Spaces are replaced one for one; the double space is not collapsed.
    EXPECT_EQ(withNonBreakingSpaces("a b  c"), "a\u00A0b\u00A0\u00A0c");
    EXPECT_EQ(withBreakingSpaces("a\u00A0b"), "a b");
    EXPECT_TRUE(isNilOrEmpty(std::nullopt));
    EXPECT_TRUE(isNilOrEmpty(std::string()));
    EXPECT_FALSE(isNilOrEmpty(std::string("x")));
}

} // namespace
} // namespace tamblin
