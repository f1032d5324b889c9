#include "Velmora/Shared/HexColor.hpp"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>

namespace velmora {
namespace {

// The colour's red, green and blue as bytes, and what the conversion printed.
struct Converted {
    int red, green, blue;
    std::string printed;
};

Converted converted(std::string_view hex) {
    std::ostringstream printed;
    std::streambuf* const standardOutput = std::cout.rdbuf(printed.rdbuf());
    const auto rgba = colorWithHex(hex, 0.5).rgba();
    std::cout.rdbuf(standardOutput);
    EXPECT_EQ(rgba.alpha, 0.5) << hex;
    const auto byte = [](double component) { return static_cast<int>(component * 255 + 0.5); };
    return {byte(rgba.red), byte(rgba.green), byte(rgba.blue), printed.str()};
}

TEST(HexColor, SevenCharactersReadTheirDigitsAsFarAsTheyGo) {
    const std::string refused = "Hex string should be in the format #RRGGBB\n";
    const struct {
        std::string_view text;
        int red, green, blue;
        bool printsRefusal;
    } cases[] = {
        {"#00de96", 0x00, 0xde, 0x96, false},
        {"#FfA0b1", 0xff, 0xa0, 0xb1, false},
        {"#12345G", 0x01, 0x23, 0x45, false}, // digits up to the G: 0x12345
        {"#1G2345", 0x00, 0x00, 0x01, false},
        {"#zzzzzz", 0, 0, 0, false},                // no digit reads as 0, silently
        {"#12345\u00e9", 0x01, 0x23, 0x45, false},  // seven characters, eight bytes
        {"#12345e\u0301", 0x12, 0x34, 0x5e, false}, // an accent joins the last character
        {"#123456\u0301", 0x12, 0x34, 0x56, false},
        {"#12345", 0, 0, 0, true},
        {"#1234567", 0, 0, 0, true},
        {"0123456", 0, 0, 0, true},
        {"", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        const Converted colour = converted(c.text);
        EXPECT_EQ(colour.red, c.red) << c.text;
        EXPECT_EQ(colour.green, c.green) << c.text;
        EXPECT_EQ(colour.blue, c.blue) << c.text;
        EXPECT_EQ(colour.printed, c.printsRefusal ? refused : "") << c.text;
    }
}

} // namespace
} // namespace velmora
