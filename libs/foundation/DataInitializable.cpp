/*
 * Makes a string from bytes, throwing the same error for data longer than INT32_MAX bytes and for
 * invalid UTF-8.
 */
#include "libs/foundation/DataInitializable.hpp"

#include "libs/foundation/RemoteContentError.hpp"
#include "system/foundation/Unicode.hpp"

#include <climits>

namespace tamblin {

std::string DataInitializable<std::string>::make(const sys::Data& data) {
    // Tested before the copy, so oversized data allocates no string.
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw RemoteContentError::nilContentFromData();
    }
    std::string text(data.begin(), data.end());
    if (!sys::unicode::isValidUtf8(text)) {
        throw RemoteContentError::nilContentFromData();
    }
    return text;
}

} // namespace tamblin
