#include "Velmora/Shared/HexColor.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

namespace velmora {

sys::ui::Color colorWithHex(std::string_view hex, double alpha) {
    const bool wellFormed =
        hex.size() == 7 && hex[0] == '#' && std::all_of(hex.begin() + 1, hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!wellFormed) {
        std::cout << "Hex string should be in the format #RRGGBB\n";
        return sys::ui::Color::sRGB(0, 0, 0, alpha);
    }
    const auto component = [&hex](std::size_t at) {
        return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0;
    };
    return sys::ui::Color::sRGB(component(1), component(3), component(5), alpha);
}

} // namespace velmora
