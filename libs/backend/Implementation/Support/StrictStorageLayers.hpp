// The layers of the client's state store that must not hide a damaged store. They write as the
// storage library's `encrypted` and `codable` layers do (and through them), but stored bytes
// that do not decrypt or do not decode fail the read instead of reading as nothing.
#pragma once

#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/CodableStorage.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Data.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace kestrin {

// The stored bytes could not be encrypted or decrypted (a key that is not 32 bytes long, an
// initialisation vector that is not 16, a wrong key, damaged bytes).
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry of the user defaults that holds a value of another kind than bytes (a text, a
// number): something wrote there that is not the state.
class StoredKindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes stored under `key`. A value of another kind fails the read with StoredKindError
// instead of reading as nothing; writing stores bytes.
persistence::Storage<sys::Data> strictUserDefaults(sys::UserDefaults defaults, std::string key);

// AES-256-CBC with PKCS #7 padding. Bytes that do not decrypt fail the read, and a failed
// encryption fails the write (writing nothing), both with CryptoError.
persistence::Storage<sys::Data> strictlyEncrypted(persistence::Storage<sys::Data> inner,
                                                  sys::Data key, sys::Data iv);

// JSON. Bytes that do not decode fail the read with the decoder's error.
template <class Value>
persistence::Storage<Value> strictlyCodable(persistence::Storage<sys::Data> inner) {
    return persistence::Storage<Value>(
        [inner]() -> std::optional<Value> {
            const std::optional<sys::Data> bytes = inner.get();
            if (!bytes) {
                return std::nullopt;
            }
            return sys::JSONDecoder().decode<Value>(*bytes);
        },
        persistenceimplementation::codable<Value>(inner)._set);
}

} // namespace kestrin
