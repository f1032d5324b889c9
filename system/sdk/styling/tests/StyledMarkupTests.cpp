/*
 * Checks the markup parser on nested styles, malformed input and growth in running time. The
 * styling test looks words up in the resulting text and compares the attributes found there, so it
 * covers run offsets as well as styles. The other two tests feed strings that must be refused and
 * markup of increasing size.
 */
#include "system/sdk/styling/StyledMarkup.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <gtest/gtest.h>

namespace sys::sdk::styling {
namespace {

using sys::ui::Color;

TEST(StyledMarkup, ElementsStyleWhatTheyEncloseOverTheBase) {
    Style base;
    base.font = sys::ui::Font::systemFont(13);
    base.color = Color::black();
    Style link;
    link.link = "https://legal.example/tos";
    link.underline = true;
    link.underlineColor = Color::white();
    Style strong;
    strong.bold = true;
    strong.italic = true;
    const std::map<std::string, Style, std::less<>> elements{{"tos", link}, {"b", strong}};
    const auto text =
        styledMarkup("Read <tos>our <b>terms</b></tos> &amp; <x>more</x>", base, elements);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "Read our terms & more");
    // The word must occur in the text, because the looked-up attributes are dereferenced
    // unchecked; its first occurrence is the one examined.
    const auto at = [&](std::string_view word) {
        return *text->attributesAt(text->string().find(word));
    };
    EXPECT_EQ(at("Read").link, std::nullopt);
    EXPECT_EQ(at("our").link, "https://legal.example/tos");
    EXPECT_TRUE(at("our").underline);
    EXPECT_EQ(at("our").underlineColor, Color::white());
    EXPECT_EQ(at("terms").link, "https://legal.example/tos");
    EXPECT_EQ(at("terms").font->weight(), sys::ui::FontWeight::bold);
    EXPECT_TRUE(at("terms").font->isItalic());
    EXPECT_EQ(at("terms").foregroundColor, Color::black());
    // An element without a style inherits the enclosing attributes unchanged, here those of the
    // base.
    EXPECT_EQ(at("more"), at("Read"));
}

TEST(StyledMarkup, TextThatIsNotWellFormedGivesNothing) {
    for (const char* broken : {"<tos>open", "close</tos>", "<a><b></a></b>", "1 < 2", "a > b",
                               "fish & chips", "<>", "<tos attr>x</tos>", "&unknown;"}) {
        EXPECT_EQ(styledMarkup(broken, {}, {}), std::nullopt) << broken;
    }
    // Empty markup is well formed: it gives an empty text, not an empty optional.
    EXPECT_EQ(styledMarkup("", {}, {})->string(), "");
}

TEST(StyledMarkup, RunsInLinearTime) {
    Style underlined;
    underlined.underline = true;
    const std::map<std::string, Style, std::less<>> elements{{"pp", underlined}};
    const auto growth = sys::testing::measureGrowth(2000, [&](std::size_t n) {
        std::string markup;
        for (std::size_t index = 0; index < n; ++index) {
            // Each round adds 26 bytes and closes what it opens, so the input grows with n while
            // the nesting depth stays constant.
            markup += "<pp>x</pp> <a><b>y</b></a>";
        }
        ASSERT_TRUE(styledMarkup(markup, {}, elements));
    });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

} // namespace
} // namespace sys::sdk::styling
