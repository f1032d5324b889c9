/*
 * Checks reading colours from hexadecimal and functional texts, writing them back, and which error
 * each malformed text gives. Parsed colours are compared through their components, where each
 * channel is a fraction of its largest digit value, 15 or 255. Ordinary parsing throws a typed
 * error, while the helper for constant colours stops the program.
 */
#include "libs/foundation/ColorHelpers.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

using Components = sys::ui::Color::Components;

HexadecimalInputError::Case hexError(std::string_view text) {
    try {
        colorFromHex(text);
    } catch (const HexadecimalInputError& error) {
        return error.value;
    }
    // Reached only if nothing was thrown. The failure is recorded here, so the value returned next
    // merely satisfies the signature.
    ADD_FAILURE() << "read " << text;
    return HexadecimalInputError::mismatchedHexStringLength;
}

TEST(ColorHelpers, ReadsHexadecimalTextsOfEachLength) {
    // Short forms use one digit per channel, so 8 is 8/15; long forms use two, so 80 is 128/255. A
    // missing alpha reads as 1. A sign takes up a digit's place: "+FF" has three characters and
    // the value 0x0FF, so red is 0, and "-000" has four, so its alpha is 0.
    const std::pair<const char*, Components> cases[] = {
        {"#FFF", {1, 1, 1, 1}},
        {"FFF", {1, 1, 1, 1}},
        {"#ffff", {1, 1, 1, 1}},
        {"#F00", {1, 0, 0, 1}},
        {"#0F08", {0, 1, 0, 8.0 / 15}},
        {"#FF8000", {1, 128.0 / 255, 0, 1}},
        {"#FF800080", {1, 128.0 / 255, 0, 128.0 / 255}},
        {"#+FF", {0, 1, 1, 1}},
        {"-000", {0, 0, 0, 0}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(colorFromHex(text).rgba(), expected) << text;
    }
}

TEST(ColorHelpers, RefusesBadHexadecimalTextsLengthFirst) {
    EXPECT_EQ(hexError("#1234567"), HexadecimalInputError::mismatchedHexStringLength);
    EXPECT_EQ(hexError(""), HexadecimalInputError::mismatchedHexStringLength);
    EXPECT_EQ(hexError("#12345"), HexadecimalInputError::mismatchedHexStringLength);
    EXPECT_EQ(hexError("#GG0000"), HexadecimalInputError::unableToScanHexValue);
    // Only one leading # is dropped; the remaining "#FFF" has an accepted length but is not a
    // number.
    EXPECT_EQ(hexError("##FFF"), HexadecimalInputError::unableToScanHexValue);
    // A minus sign passes only with the value zero, as in "-000" above.
    EXPECT_EQ(hexError("-001"), HexadecimalInputError::unableToScanHexValue);
}

TEST(ColorHelpers, WritesHexadecimalTextBack) {
    EXPECT_EQ(hexString(colorFromHex("#336699")), "#336699FF");
    EXPECT_EQ(hexString(sys::ui::Color::sRGB(1, 0, 0, 1)), "#FF0000FF");
    // 0.5 * 255 is 127.5, which is cut down to 127, or 7F, and not rounded to 80.
    EXPECT_EQ(hexString(sys::ui::Color::sRGB(0.5, 0, 0, 1)), "#7F0000FF");
    // Because writing cuts off fractions, a channel that came back slightly too small would drop
    // by one; every byte value is tried to rule that out.
    for (int value = 0; value < 256; ++value) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", value, value, 255 - value);
        EXPECT_EQ(hexString(colorFromHex(text)), std::string(text) + "FF");
    }
}

TEST(ColorHelpers, DisplayP3ColoursAndRandomColours) {
    const Components white = colorFromDisplayP3Hex("#FFFFFF").rgba();
    EXPECT_NEAR(white.red, 1, 1e-6);
    EXPECT_NEAR(white.blue, 1, 1e-6);
    // Full Display P3 red lies outside sRGB, so its red component there exceeds 1 and must not be
    // clamped.
    EXPECT_GT(colorFromDisplayP3Hex("#FF0000").rgba().red, 1);
    EXPECT_EQ(displayP3("#000", 0.5).rgba().alpha, 0.5);
    const Components random = randomColor().rgba();
    EXPECT_EQ(random.alpha, 1);
    EXPECT_GE(random.red, 0);
    EXPECT_LE(random.red, 1);
    EXPECT_NE(randomColor(), randomColor());
}

TEST(ColorHelpers, ReadsFunctionalRGBATexts) {
    EXPECT_EQ(colorFromRGBA("rgba(255, 0, 0, 1)").rgba(), (Components{1, 0, 0, 1}));
    EXPECT_EQ(colorFromRGBA(" \t rgba ( 0 ,255, 0 , 0.5 ) \n").rgba(), (Components{0, 1, 0, 0.5}));
    // Three-digit channels above 255 are accepted and not clamped.
    EXPECT_EQ(colorFromRGBA("rgba(300,0,0,0.75)").rgba().red, 300.0 / 255);
    // Refused in turn: upper case, a decimal on 1, no digit before the point, three decimals,
    // trailing text, a four-digit channel, empty text and a digit outside ASCII.
    for (const char* text :
         {"RGBA(255,0,0,1)", "rgba(255,0,0,1.0)", "rgba(255,0,0,.5)", "rgba(255,0,0,0.125)",
          "rgba(255,0,0,1)x", "rgba(1000,0,0,1)", "", "rgba(\u0661,0,0,1)"}) {
        try {
            colorFromRGBA(text);
            ADD_FAILURE() << "read " << text;
        } catch (const RGBAInputError& error) {
            EXPECT_EQ(error.value, RGBAInputError::unableToScanRGBAValue);
        }
    }
}

TEST(ColorHelpersDeathTest, AnInvalidConstantColourTextStops) {
    EXPECT_DEATH(displayP3("#12", 1), "Invalid constant colour text");
}

} // namespace
} // namespace tamblin
