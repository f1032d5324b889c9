// Colours of the app's screens from "#RRGGBB" texts, and the app's green and its gradient
// partner.
#pragma once

#include "system/ui/geometry/Color.hpp"

#include <string_view>

namespace velmora {

// A text of seven characters that begins with "#": the hexadecimal digits after the "#", read
// as far as they continue (none read as 0), give red, green and blue from bits 16-23, 8-15 and
// 0-7, so "#12345G" is 0x12345. Any other text prints "Hex string should be in the format
// #RRGGBB" and gives black with the alpha.
sys::ui::Color colorWithHex(std::string_view hex, double alpha = 1);

inline sys::ui::Color appGreen() {
    return colorWithHex("#00de96");
}
inline sys::ui::Color appGreenGradientPartner() {
    return colorWithHex("#00f1c7");
}

} // namespace velmora
