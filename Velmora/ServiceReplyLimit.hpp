// The largest reply the app accepts from an outside service.
#pragma once

#include "system/net/UrlSessionConfiguration.hpp"

#include <cstddef>

namespace velmora {

/// Every service reply the app reads is a few kilobytes; a larger one fails as too long
/// instead of being held in memory.
inline constexpr std::size_t maximumServiceReplyBytes = 16u * 1024 * 1024;

/// The default session configuration with the service reply limit.
inline sys::net::UrlSessionConfiguration serviceSessionConfiguration() {
    sys::net::UrlSessionConfiguration configuration;
    configuration.maximumResponseBytes = maximumServiceReplyBytes;
    return configuration;
}

} // namespace velmora
