// Keyed message authentication codes (HMAC with SHA-2).
#pragma once

#include "system/foundation/Data.hpp"

#include <string_view>

namespace crysmel::HMAC {

enum class Algorithm { SHA224, SHA256, SHA384, SHA512 };

// The MAC of `data` under `key`: 28, 32, 48 or 64 bytes. An empty key or empty data is allowed.
sys::Data authenticationCode(Algorithm algorithm, const sys::Data& data, const sys::Data& key);

// The same with the data, the key or both given as the bytes of their UTF-8 texts.
sys::Data authenticationCode(Algorithm algorithm, std::string_view data, const sys::Data& key);
sys::Data authenticationCode(Algorithm algorithm, const sys::Data& data, std::string_view key);
sys::Data authenticationCode(Algorithm algorithm, std::string_view data, std::string_view key);

} // namespace crysmel::HMAC
