// Hexadecimal digits: the one place that reads and writes them for bytes, UUIDs, escapes and
// colours.
#pragma once

#include "system/foundation/Data.hpp"

#include <optional>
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

/// Two lower-case hexadecimal digits per byte.
std::string hexString(const Data& data);

/// The bytes of a text of two hexadecimal digits per byte, or nothing when it is not one.
std::optional<Data> dataFromHexString(std::string_view text);

} // namespace sys
