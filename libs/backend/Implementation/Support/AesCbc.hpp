// AES-256 in cipher block chaining mode with PKCS #7 padding, for the client's stored state.
#pragma once

#include "system/foundation/Data.hpp"

#include <stdexcept>

namespace kestrin {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key must be 32 bytes and the initialisation vector 16; otherwise, or when the data does
// not decrypt (wrong key, bad padding, truncated), CryptoError is thrown.
sys::Data aes256Encrypt(const sys::Data& key, const sys::Data& iv, const sys::Data& plain);
sys::Data aes256Decrypt(const sys::Data& key, const sys::Data& iv, const sys::Data& cipher);

} // namespace kestrin
