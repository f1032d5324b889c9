// Stands for the platform's secure random generator.
#pragma once

#include "system/security/Status.hpp"

#include <cstddef>
#include <cstdint>

namespace sys::security {

// Fills `count` bytes at `bytes` from the operating system's secure generator.
// Returns status::success, or a non-zero status when the generator is unavailable.
Status randomCopyBytes(std::size_t count, std::uint8_t* bytes);

} // namespace sys::security
