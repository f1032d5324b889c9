// Stands for the platform's keyed-hash service: one-shot HMAC over whole buffers.
#pragma once

#include "system/foundation/Data.hpp"

namespace sys::security {

enum class HmacAlgorithm { sha224, sha256, sha384, sha512 };

// The MAC of `data` under `key`; an empty key or empty data is allowed.
Data hmac(HmacAlgorithm algorithm, const Data& key, const Data& data);

} // namespace sys::security
