// The largest reply the app accepts from an outside service.
#pragma once

#include <cstddef>

namespace velmora {

/// Every service reply the app reads is a few kilobytes; a larger one fails as too long
/// instead of being held in memory.
inline constexpr std::size_t maximumServiceReplyBytes = 16u * 1024 * 1024;

} // namespace velmora
