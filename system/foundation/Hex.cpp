/*
 * Turns bytes into lower-case hexadecimal text and back, where one bad digit or an odd length
 * fails the whole read.
 */
#include "system/foundation/Hex.hpp"

namespace sys {

std::string hexString(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        appendHexByte(text, byte);
    }
    return text;
}

std::optional<Data> dataFromHexString(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    Data data;
    data.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "7f" gives high 7 and low 15, so 7 << 4 | 15 is 127.
        data.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return data;
}

} // namespace sys
