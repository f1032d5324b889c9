/*
 * Packs the digits of a colour text into one integer, then splits that into three components
 * between 0 and 1.
 */
#include "Velmora/Shared/HexColor.hpp"

#include "system/foundation/Hex.hpp"
#include "system/foundation/Unicode.hpp"

#include <cstdint>
#include <iostream>

namespace velmora {

namespace {

// Seven characters counted as a reader sees them (grapheme clusters).
bool hasSevenCharacters(std::string_view text) {
    // The boundaries include the start and the end, so seven characters have eight.
    return sys::unicode::characterBoundaries(text).size() == 8;
}

} // namespace

sys::ui::Color colorWithHex(std::string_view hex, double alpha) {
    if (!hex.starts_with('#') || !hasSevenCharacters(hex)) {
        std::cout << "Hex string should be in the format #RRGGBB\n";
        return sys::ui::Color::sRGB(0, 0, 0, alpha);
    }
    std::uint32_t value = 0;
    for (const char c : hex.substr(1)) {
        const int digit = sys::hexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // For "#00de96" the shifts by 16, 8 and 0 give 0, 222 and 150, so the components are 0, about
    // 0.87 and about 0.59.
    const auto component = [value](int shift) { return ((value >> shift) & 0xff) / 255.0; };
    return sys::ui::Color::sRGB(component(16), component(8), component(0), alpha);
}

} // namespace velmora
