// Hexadecimal digits: the one place that reads and writes them for bytes, UUIDs, escapes and
// colours.
#pragma once

#include "system/foundation/Data.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sys {

/// The value of one hexadecimal digit of either case, or -1 when `c` is not one.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// Whether hexadecimal letters are written in lower or upper case.
enum class HexLetters { lower, upper };

/// The hexadecimal digit of the low four bits of `value`.
constexpr char hexDigit(unsigned value, HexLetters letters = HexLetters::lower) {
    constexpr char lower[] = "0123456789abcdef";
    constexpr char upper[] = "0123456789ABCDEF";
    return (letters == HexLetters::upper ? upper : lower)[value & 0xF];
}

/// Appends the two hexadecimal digits of `byte` to `out`.
inline void appendHexByte(std::string& out, std::uint8_t byte,
                          HexLetters letters = HexLetters::lower) {
    out += hexDigit(byte >> 4, letters);
    out += hexDigit(byte, letters);
}

/// Two lower-case hexadecimal digits per byte.
std::string hexString(std::span<const std::uint8_t> bytes);

/// The bytes of a text of two hexadecimal digits per byte, or nothing when it is not one.
std::optional<Data> dataFromHexString(std::string_view text);

} // namespace sys
