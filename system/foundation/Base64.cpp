/*
 * Turns bytes into padded Base64 text and back, three bytes to four characters of six bits each.
 * Both directions work group by group through a 24-bit number, and the decoding table is derived
 * from the encoding alphabet at compile time, so the two cannot disagree.
 */
#include "system/foundation/Base64.hpp"

#include <array>

namespace sys {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte value to its six-bit digit, or to -1 outside the alphabet. "=" is also -1, so
// padding in the wrong place is refused like any stray character.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 256> decodeTable = makeDecodeTable();

} // namespace

std::string base64EncodedString(const Data& data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t triple = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        text += alphabet[(triple >> 18) & 0x3F];
        text += alphabet[(triple >> 12) & 0x3F];
        text += alphabet[(triple >> 6) & 0x3F];
        text += alphabet[triple & 0x3F];
    }
    const std::size_t rest = data.size() - i;
    if (rest == 0) {
        return text;
    }
    // One or two bytes are left, and the missing ones count as zero bits. The single byte 0x4D
    // gives the digits 19 and 16, so "TQ==".
    const std::uint32_t triple = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
    text += alphabet[(triple >> 18) & 0x3F];
    text += alphabet[(triple >> 12) & 0x3F];
    text += rest == 2 ? alphabet[(triple >> 6) & 0x3F] : '=';
    text += '=';
    return text;
}

std::optional<Data> dataFromBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // A non-empty text has at least four characters here, so looking at the last two is in range.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    Data data;
    data.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        const std::size_t digits = lastGroup ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < digits) {
                value = decodeTable[static_cast<unsigned char>(text[i + k])];
                if (value < 0) {
                    return std::nullopt;
                }
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        data.push_back(static_cast<std::uint8_t>(group >> 16));
        if (digits > 2) {
            data.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (digits > 3) {
            data.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return data;
}

} // namespace sys
