// Whether bytes from outside are valid UTF-8 text.
#pragma once

#include "system/foundation/Data.hpp"

namespace kestrin {

// Walks the bytes one sequence at a time: the high bits of the lead byte give the length, and each
// further byte must have the form 10xxxxxx. Empty input passes.
inline bool isValidUTF8(const sys::Data& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A stray 0x80 matches no lead pattern and gets length 0; a sequence cut off by the end
        // fails too.
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace kestrin
