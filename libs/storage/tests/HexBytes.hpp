// Byte buffers written as hex in tests.
#pragma once

#include "system/foundation/Data.hpp"

#include <string>
#include <string_view>

// Reads two digits per byte, so "000f" gives 0x00 and 0x0f; a single digit left at the end is
// dropped.
inline sys::Data bytesFromHex(std::string_view hex) {
    sys::Data bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}
