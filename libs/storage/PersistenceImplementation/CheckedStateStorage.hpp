// The usual encrypted state store, built only once its key and initialisation vector are known
// to encrypt: with a key that cannot, every write would fail later, one by one and unseen.
#pragma once

#include "libs/storage/PersistenceImplementation/StateStorage.hpp"
#include "libs/storage/PersistenceImplementation/UserDefaultsStorage.hpp"
#include "system/defaults/UserDefaults.hpp"

#include <functional>
#include <string>

namespace persistenceimplementation {

// Where a library keeps its state: the persistence key (its UTF-8 bytes are the AES-256 key),
// the library's 16-byte initialisation vector, and the user defaults holding the bytes.
struct StatePersistence {
    std::string key;
    sys::Data iv;
    sys::UserDefaults userDefaults;
};

// The encrypted state storage of `encryptedStateStorage` under the user-defaults key. When the
// key and vector cannot encrypt, calls `unusableKey` once and answers a storage that reads
// nothing and keeps nothing, so the caller's state lives in memory for the run.
template <class State>
persistence::Storage<State>
checkedEncryptedStateStorage(const StatePersistence& persistence, const std::string& defaultsKey,
                             std::shared_ptr<torvchronel::Scheduler> queue, tamblin::Logger logger,
                             const std::function<void()>& unusableKey) {
    const sys::Data probe = sys::dataFromString("{}");
    const auto encrypted = aesEncrypt(probe, sys::dataFromString(persistence.key), persistence.iv,
                                      crysmel::Encryption::Algorithm::AES256);
    if (!encrypted) {
        unusableKey();
        return persistence::Storage<State>([] { return std::optional<State>(); },
                                           [](const State&) {});
    }
    return encryptedStateStorage<State>(userDefaults(persistence.userDefaults, defaultsKey),
                                        persistence.key, persistence.iv, std::move(queue),
                                        std::move(logger));
}

} // namespace persistenceimplementation
