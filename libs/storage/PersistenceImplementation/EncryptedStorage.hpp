// The layer that encrypts the bytes of an inner storage with AES-256.
#pragma once

#include "libs/storage/Crysmel/Encryption.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/Persistence/StorageError.hpp"
#include "system/foundation/Data.hpp"

#include <functional>
#include <optional>

namespace persistenceimplementation {

// (data, key, initialisation vector, algorithm) → the result, or nothing when it fails.
using Cipher = std::function<std::optional<sys::Data>(const sys::Data& data, const sys::Data& key,
                                                      const sys::Data& iv,
                                                      crysmel::Encryption::Algorithm algorithm)>;

// Passes `AES256`, the key and the vector unchanged to the cipher operations and checks neither
// length itself. Read: bytes that do not decrypt read as nothing. Write: an encryption that
// gives nothing throws StorageError::Encryption::cannotEncryptData and writes nothing.
inline persistence::Storage<sys::Data> encrypted(persistence::Storage<sys::Data> inner,
                                                 sys::Data key, sys::Data iv, Cipher encrypt,
                                                 Cipher decrypt) {
    constexpr auto algorithm = crysmel::Encryption::Algorithm::AES256;
    return persistence::Storage<sys::Data>(
        [inner, key, iv, decrypt]() -> std::optional<sys::Data> {
            const std::optional<sys::Data> stored = inner.get();
            if (!stored) {
                return std::nullopt;
            }
            return decrypt(*stored, key, iv, algorithm);
        },
        [inner, key, iv, encrypt](const sys::Data& value) {
            const std::optional<sys::Data> ciphertext = encrypt(value, key, iv, algorithm);
            if (!ciphertext) {
                throw persistence::StorageError::Encryption::cannotEncryptData();
            }
            inner.set(*ciphertext);
        });
}

// The AES operations with CBC chaining and PKCS#7 padding, as the libraries' stores use them.
inline std::optional<sys::Data> aesEncrypt(const sys::Data& data, const sys::Data& key,
                                           const sys::Data& iv,
                                           crysmel::Encryption::Algorithm algorithm) {
    return crysmel::Encryption::encrypt(algorithm, key, iv, crysmel::Encryption::Options::PKCS7,
                                        data);
}

inline std::optional<sys::Data> aesDecrypt(const sys::Data& data, const sys::Data& key,
                                           const sys::Data& iv,
                                           crysmel::Encryption::Algorithm algorithm) {
    return crysmel::Encryption::decrypt(algorithm, key, iv, crysmel::Encryption::Options::PKCS7,
                                        data);
}

} // namespace persistenceimplementation
