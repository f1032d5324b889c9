// Lower-case hex rendering of a byte buffer.
#pragma once

#include "system/foundation/Data.hpp"

#include <string>

namespace crysmel {

// Two lower-case hex digits per byte, in order, without separators.
std::string hexString(const sys::Data& data);

} // namespace crysmel
