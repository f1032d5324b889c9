// The store of the backend client's state: encrypted JSON in the file
// "kestrin.storage.persisted" inside a folder of Application Support, or in the standard user
// defaults under the key "Kestrin"; writes batched on the serial queue "kestrin.storage".
#pragma once

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/Implementation/Support/StrictStorageLayers.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/BatchedStorage.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"
#include "system/defaults/UserDefaults.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace kestrin {

struct KestrinPersistence {
    // The AES-256 key is the key's UTF-8 bytes (32 of them).
    std::string persistenceKey;
    // The fixed 16-byte initialisation vector of every write and read.
    sys::Data initializationVector;
    // The folder under Application Support; none or empty keeps the state in the user defaults.
    std::optional<std::string> storageDirectoryName;
    sys::UserDefaults userDefaults = sys::UserDefaults::standard();
};

// A state file larger than this is damaged: the state (the cached setup response and the
// experiments) comes to far less.
inline constexpr std::size_t kestrinStateFileMaximumBytes = 16 * 1024 * 1024;

// The decrypted bytes of the state: in the file when a folder is named and can be made, else
// in the given user-defaults entry. Nothing stored reads as nothing; bytes that do not decrypt,
// and a file larger than kestrinStateFileMaximumBytes, fail the read.
persistence::Storage<sys::Data> kestrinStateBytes(const KestrinPersistence& persistence,
                                                  persistence::Storage<sys::Data> defaultsEntry);

// The process's serial queue "kestrin.storage", on which the state is written.
std::shared_ptr<torvchronel::Scheduler> kestrinStorageQueue();

// The store over the given user-defaults entry, or over the file when a folder is named.
template <class AppSettings>
persistence::Storage<State<AppSettings>>
kestrinStorage(const KestrinPersistence& persistence,
               persistence::Storage<sys::Data> defaultsEntry) {
    return persistenceimplementation::batched(strictlyCodable<State<AppSettings>>(kestrinStateBytes(
                                                  persistence, std::move(defaultsEntry))),
                                              kestrinStorageQueue(), kestrinLogger());
}

// The store over the user-defaults entry "Kestrin", or over the file when a folder is named.
template <class AppSettings>
persistence::Storage<State<AppSettings>> kestrinStorage(const KestrinPersistence& persistence) {
    return kestrinStorage<AppSettings>(persistence,
                                       strictUserDefaults(persistence.userDefaults, "Kestrin"));
}

} // namespace kestrin
