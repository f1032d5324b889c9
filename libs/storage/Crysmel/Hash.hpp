// Message digests (SHA-2 and MD5) of whole byte buffers.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/security/Digest.hpp"

#include <cstddef>

namespace crysmel::Hash {

enum class Algorithm { SHA224, SHA256, SHA384, SHA512, MD5 };

// 28, 32, 48, 64 or 16 bytes.
std::size_t digestLength(Algorithm algorithm);
sys::security::DigestFunction digestFunction(Algorithm algorithm);

// The digest of the whole buffer, whatever its length.
sys::Data digest(Algorithm algorithm, const sys::Data& data);

} // namespace crysmel::Hash
