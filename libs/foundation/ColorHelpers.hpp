// Colours from hexadecimal and functional rgba texts, the reverse hexadecimal text, and random
// colours.
#pragma once

#include "system/ui/geometry/Color.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tamblin {

class HexadecimalInputError : public std::runtime_error {
public:
    enum Case { mismatchedHexStringLength, unableToScanHexValue };
    explicit HexadecimalInputError(Case value);
    Case value;
};

class RGBAInputError : public std::runtime_error {
public:
    enum Case { unableToScanRGBAValue };
    explicit RGBAInputError(Case value);
    Case value;
};

// "#" (optional) and 3, 4, 6 or 8 hexadecimal digits: RGB, RGBA, RRGGBB or RRGGBBAA.
sys::ui::Color colorFromHex(std::string_view hex);
sys::ui::Color colorFromDisplayP3Hex(std::string_view displayP3Hex);
// For constant texts: an invalid text stops the program. The text's alpha is replaced.
sys::ui::Color displayP3(std::string_view hex, double alpha);

// "#RRGGBBAA" in upper case, each component times 255 truncated toward zero.
std::string hexString(const sys::ui::Color& color);

// "rgba(r, g, b, a)": r, g and b up to three digits (not clamped), a 1, 0 or 0.d or 0.dd; white
// space may surround every token. Lower-case "rgba" only.
sys::ui::Color colorFromRGBA(std::string_view rgba);

// Red, green and blue drawn uniformly from 0...1; opaque.
sys::ui::Color randomColor();

} // namespace tamblin
