/*
 * Fills a buffer from OpenSSL's generator, in chunks because RAND_bytes takes its length as an
 * int.
 */
#include "system/security/SecureRandom.hpp"

#include <algorithm>
#include <climits>
#include <openssl/rand.h>

namespace sys::security {

Status randomCopyBytes(std::size_t count, std::uint8_t* bytes) {
    while (count > 0) {
        const std::size_t chunk = std::min<std::size_t>(count, INT_MAX);
        if (RAND_bytes(bytes, static_cast<int>(chunk)) != 1) {
            // Earlier chunks may already be filled when this fails.
            return status::internalComponent;
        }
        bytes += chunk;
        count -= chunk;
    }
    return status::success;
}

} // namespace sys::security
