// Stands for the platform's security status codes: 0 is success, negative values name failures.
#pragma once

#include <cstdint>

namespace sys::security {

using Status = std::int32_t;

namespace status {
inline constexpr Status success = 0;
inline constexpr Status ioError = -36;
inline constexpr Status param = -50;
inline constexpr Status internalComponent = -2070;
inline constexpr Status duplicateItem = -25299;
inline constexpr Status itemNotFound = -25300;
inline constexpr Status interactionNotAllowed = -25308;
} // namespace status

} // namespace sys::security
