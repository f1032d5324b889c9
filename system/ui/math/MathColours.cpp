/*
 * Turns a colour name or hexadecimal code into an opaque sRGB colour, or nothing when the text is
 * neither. The lookup tries a fixed table first and hands whatever it misses to the hexadecimal
 * parser, whose empty result is then the final answer.
 */
#include "system/ui/math/MathColours.hpp"

#include "system/foundation/Hex.hpp"

#include <cstdint>
#include <unordered_map>

namespace sys::ui::math {

namespace {

// #rgb, #rrggbb or rrggbb.
std::optional<Color> hexColour(std::string_view name) {
    const bool hash = !name.empty() && name[0] == '#';
    const std::string_view digits = name.substr(hash ? 1 : 0);
    // Three digits count only after a hash, so a bare "abc" is refused while "abcdef" passes. An
    // empty name or a lone "#" also stops here.
    if (!(digits.size() == 6 || (hash && digits.size() == 3))) {
        return std::nullopt;
    }
    // One or two digits per component, so i * width is where component i starts.
    const std::size_t width = digits.size() / 3;
    double components[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        int value = 0;
        for (std::size_t j = 0; j < width; ++j) {
            const int digit = hexDigitValue(digits[i * width + j]);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        // Multiplying by 17 doubles a single digit: in #f80 the 8 becomes 136, the same as 88 in
        // #ff8800.
        components[i] = (width == 1 ? value * 17 : value) / 255.0;
    }
    return Color::sRGB(components[0], components[1], components[2], 1);
}

} // namespace

// Matching is exact and case-sensitive: "Red" misses the table and, having three characters and no
// hash, gives nothing.
std::optional<Color> colourNamed(std::string_view name) {
    // The CSS colours a maths app writes, by their CSS values.
    static const std::unordered_map<std::string_view, std::uint32_t> colours = {
        {"black", 0x000000},    {"white", 0xFFFFFF},     {"red", 0xFF0000},
        {"green", 0x008000},    {"blue", 0x0000FF},      {"cyan", 0x00FFFF},
        {"magenta", 0xFF00FF},  {"yellow", 0xFFFF00},    {"orange", 0xFFA500},
        {"purple", 0x800080},   {"violet", 0xEE82EE},    {"pink", 0xFFC0CB},
        {"brown", 0xA52A2A},    {"gray", 0x808080},      {"grey", 0x808080},
        {"darkgray", 0xA9A9A9}, {"lightgray", 0xD3D3D3}, {"lime", 0x00FF00},
        {"olive", 0x808000},    {"teal", 0x008080},      {"navy", 0x000080},
        {"maroon", 0x800000},   {"gold", 0xFFD700},      {"darkgreen", 0x006400},
        {"darkblue", 0x00008B}, {"darkred", 0x8B0000},   {"darkorange", 0xFF8C00},
    };
    if (const auto found = colours.find(name); found != colours.end()) {
        const std::uint32_t rgb = found->second;
        // Red is the top byte: orange, 0xFFA500, splits into 255, 165 and 0.
        return Color::sRGB(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                           (rgb & 0xFF) / 255.0, 1);
    }
    return hexColour(name);
}

} // namespace sys::ui::math
