#include "libs/foundation/DataInitializable.hpp"

#include "libs/foundation/RemoteContentError.hpp"

#include <climits>
#include <unicode/ustring.h>

namespace tamblin {

std::string DataInitializable<std::string>::make(const sys::Data& data) {
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw RemoteContentError::nilContentFromData();
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t utf16Length = 0;
    u_strFromUTF8(nullptr, 0, &utf16Length, reinterpret_cast<const char*>(data.data()),
                  static_cast<int32_t>(data.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        throw RemoteContentError::nilContentFromData();
    }
    return std::string(data.begin(), data.end());
}

} // namespace tamblin
