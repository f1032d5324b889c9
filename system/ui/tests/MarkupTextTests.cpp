/*
 * Checks the conversion of markup to plain or attributed text: entities become characters, tags
 * and comments vanish, line-breaking tags become newlines and runs of white space shrink to one
 * space. A table holds each markup next to its expected text, and later tests cover unclosed tags
 * and very long input.
 */
#include "system/ui/MarkupText.hpp"

#include <gtest/gtest.h>

namespace sys::ui {
namespace {

TEST(MarkupTextTests, DecodesEntitiesAndDropsTags) {
    const struct {
        std::string_view markup;
        std::string_view text;
    } cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"<b>Bold</b> and <i class=\"x\">slanted</i>", "Bold and slanted"},
        {"&lt;b&gt; is a tag", "<b> is a tag"},
        {"caf&eacute; &#233; &#xE9; &#X1F600;", "café é é 😀"},
        {"one<br>two<br/>three", "one\ntwo\nthree"},
        {"<p>First</p>\n  <p>Second</p>", "First\nSecond"},
        {"  spread \n\t out  ", "spread out"},
        {"a <!-- hidden <b> --> b", "a b"},
        // Not entities: stay as written.
        {"AT&T &unknown; & &#; &#xZZ; &amp", "AT&T &unknown; & &#; &#xZZ; &amp"},
        // Numbers naming no character.
        {"&#0;&#xD800;&#9999999;", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainTextFromMarkup(c.markup), c.text) << c.markup;
    }
}

TEST(MarkupTextTests, MalformedMarkupFallsBackToThePlainText) {
    // A tag or comment that never closes gives back the whole input unchanged, so the lone < in 5
    // < 6 survives too.
    for (const std::string_view markup : {"5 < 6 and <b unterminated", "x <!-- never closed"}) {
        EXPECT_EQ(plainTextFromMarkup(markup), markup);
    }
    TextAttributes attributes;
    attributes.kern = 1.5;
    EXPECT_EQ(attributedStringFromMarkup("<b>a</b>&amp;", attributes),
              AttributedString("a&", attributes));
}

TEST(MarkupTextTests, PathologicalInputStaysLinear) {
    // A megabyte of ampersands and of open comments reads in one pass.
    EXPECT_EQ(plainTextFromMarkup(std::string(1 << 20, '&')).size(), std::size_t{1} << 20);
    // None of these tags closes, so the fallback returns all 262144 characters.
    EXPECT_EQ(plainTextFromMarkup(std::string(1 << 18, '<')).size(), std::size_t{1} << 18);
}

} // namespace
} // namespace sys::ui
