/*
 * Each function builds the library's own layer, then returns a new storage that pairs its own read
 * with that layer's write. A read has three outcomes: nothing stored gives an empty optional, good
 * bytes are returned, and anything else throws. The encrypting layer accepts any inner byte
 * storage, so it can sit on the user defaults one.
 */
#include "libs/backend/Implementation/Support/StrictStorageLayers.hpp"

#include "libs/storage/Persistence/StorageError.hpp"
#include "libs/storage/PersistenceImplementation/EncryptedStorage.hpp"
#include "libs/storage/PersistenceImplementation/UserDefaultsStorage.hpp"

namespace kestrin {

persistence::Storage<sys::Data> strictUserDefaults(sys::UserDefaults defaults, std::string key) {
    const persistence::Storage<sys::Data> writing =
        persistenceimplementation::userDefaults(defaults, key);
    return persistence::Storage<sys::Data>(
        [defaults, key]() -> std::optional<sys::Data> {
            const std::optional<sys::PropertyListValue> stored = defaults.object(key);
            if (!stored) {
                return std::nullopt;
            }
            // Absence was ruled out above, so an empty result here means that the entry holds
            // another kind of value.
            std::optional<sys::Data> bytes = stored->as<sys::Data>();
            if (!bytes) {
                throw StoredKindError("The user defaults entry \"" + key +
                                      "\" does not hold bytes");
            }
            return bytes;
        },
        writing._set);
}

persistence::Storage<sys::Data> strictlyEncrypted(persistence::Storage<sys::Data> inner,
                                                  sys::Data key, sys::Data iv) {
    using namespace persistenceimplementation;
    // Shares the inner storage, key and vector with the read below, which must be able to decrypt
    // what this layer writes.
    const persistence::Storage<sys::Data> encrypting =
        encrypted(inner, key, iv, aesEncrypt, aesDecrypt);
    return persistence::Storage<sys::Data>(
        [inner, key, iv]() -> std::optional<sys::Data> {
            const std::optional<sys::Data> stored = inner.get();
            if (!stored) {
                return std::nullopt;
            }
            // Decrypts directly instead of through the library layer's read, so that a failure can
            // be told from an empty store.
            auto plain = aesDecrypt(*stored, key, iv, crysmel::Encryption::Algorithm::AES256);
            if (!plain) {
                throw CryptoError("The stored bytes do not decrypt");
            }
            return plain;
        },
        [encrypting](const sys::Data& plain) {
            // Only this one error type is translated; any other error from the write passes
            // through unchanged.
            try {
                encrypting.set(plain);
            } catch (const persistence::StorageError::Encryption&) {
                throw CryptoError("The state could not be encrypted");
            }
        });
}

} // namespace kestrin
