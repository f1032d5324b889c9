// Colours of the app's screens from "#RRGGBB" texts, and the app's green and its gradient
// partner.
#pragma once

#include "system/ui/geometry/Color.hpp"

#include <string_view>

namespace velmora {

// "#" and six hexadecimal digits; any other text prints "Hex string should be in the format
// #RRGGBB" and gives black with the alpha.
sys::ui::Color colorWithHex(std::string_view hex, double alpha = 1);

inline sys::ui::Color appGreen() {
    return colorWithHex("#00de96");
}
inline sys::ui::Color appGreenGradientPartner() {
    return colorWithHex("#00f1c7");
}

} // namespace velmora
