// AES encryption and decryption of whole byte buffers.
#pragma once

#include "system/foundation/Data.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace crysmel::Encryption {

enum class Algorithm { AES128, AES192, AES256 };

enum class Options {
    PKCS7, // CBC chaining with PKCS#7 padding
    ECB,   // ECB without padding: the data must be whole 16-byte blocks
};

// 16, 24 or 32 bytes.
std::size_t keyLength(Algorithm algorithm);

// Absent when the key is not the algorithm's length, the initialisation vector is not 16 bytes
// (ECB included, although it does not use it), or the cipher fails: a padding check on
// decryption with a wrong key, or ECB data that is not block-aligned.
std::optional<sys::Data> encrypt(Algorithm algorithm, const sys::Data& key, const sys::Data& iv,
                                 Options options, const sys::Data& data);
std::optional<sys::Data> decrypt(Algorithm algorithm, const sys::Data& key, const sys::Data& iv,
                                 Options options, const sys::Data& data);

// The same with the key and the vector given as the bytes of their UTF-8 texts.
std::optional<sys::Data> encrypt(Algorithm algorithm, std::string_view key, std::string_view iv,
                                 Options options, const sys::Data& data);
std::optional<sys::Data> decrypt(Algorithm algorithm, std::string_view key, std::string_view iv,
                                 Options options, const sys::Data& data);

} // namespace crysmel::Encryption
