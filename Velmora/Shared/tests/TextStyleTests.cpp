/*
 * Checks how a text style turns into paragraph and character attributes, once with all spacing
 * values given and once without them.
 */
#include "Velmora/Shared/TextStyle.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TextStyle, LineHeightBecomesSpacingBeyondTheFontsOwnLine) {
    const auto attributes =
        makeTextAttributes({"SFProText-Regular", 15, sys::ui::Color::white(), -0.47, 20,
                            sys::ui::TextAlignment::center, std::nullopt, false});
    const sys::ui::Font font("SFProText-Regular", 15);
    // The style asks for 20 at size 15, hence the 5. What the font's line already takes beyond 15
    // is subtracted: a font line of 18 would leave 5 - 3 = 2.
    EXPECT_DOUBLE_EQ(attributes.paragraphStyle->lineSpacing, 5 - (font.lineHeight() - 15));
    EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, sys::ui::LineBreakMode::byTruncatingTail);
    EXPECT_EQ(attributes.kern, -0.47);
    const auto plain =
        makeTextAttributes({"SFProText-Bold", 17, sys::ui::Color::white(), std::nullopt,
                            std::nullopt, sys::ui::TextAlignment::left, std::nullopt, false});
    // Without a line height no spacing is added, and without a kern the attribute stays unset.
    EXPECT_EQ(plain.paragraphStyle->lineSpacing, 0);
    EXPECT_FALSE(plain.kern);
    EXPECT_FALSE(plain.underline);
}

} // namespace
} // namespace velmora
