/*
 * Makes random version 4 identifiers and converts them to and from hyphenated hexadecimal text.
 * Bytes are read and written in text order, so parsing and printing give the same text back, apart
 * from letter case.
 */
#include "system/foundation/UUID.hpp"

#include "system/foundation/Hex.hpp"

#include <random>

namespace sys {
namespace {

constexpr bool isHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

UUID::UUID() {
    // Seeded once per thread, so threads share no generator state and need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    for (std::size_t i = 0; i < bytes_.size(); i += 8) {
        const std::uint64_t word = generator();
        for (std::size_t k = 0; k < 8; ++k) {
            bytes_[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    }
    // Overwrites the version and variant bits after the random fill: 0xFF becomes 0x4F in byte 6
    // and 0xBF in byte 8.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        // Each group has an even number of digits, so a pair never straddles a hyphen or the end.
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        appendHexByte(text, bytes_[i], HexLetters::upper);
    }
    return text;
}

} // namespace sys
