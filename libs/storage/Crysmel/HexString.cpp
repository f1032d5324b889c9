/*
 * Forwards to the system library's rendering and adds nothing to it.
 */
#include "libs/storage/Crysmel/HexString.hpp"

#include "system/foundation/Hex.hpp"

namespace crysmel {

std::string hexString(const sys::Data& data) {
    return sys::hexString(data);
}

} // namespace crysmel
