// The store of the backend client's state: encrypted JSON in the file
// "kestrin.storage.persisted" inside a folder of Application Support, or in the standard user
// defaults under the key "Kestrin"; writes batched on the serial queue "kestrin.storage".
#pragma once

#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/Implementation/Support/Storage.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/FileManager.hpp"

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

// The bytes under the user-defaults key "Kestrin".
inline Storage<sys::Data> kestrinDefaultsEntry(sys::UserDefaults defaults) {
    return Storage<sys::Data>{
        [defaults] { return defaults.data("Kestrin"); },
        [defaults](const sys::Data& bytes) mutable {
            defaults.set(sys::PropertyListValue(bytes), "Kestrin");
        },
    };
}

// The store over the given user-defaults entry, or over the file when a folder is named.
template <class AppSettings>
Storage<State<AppSettings>> kestrinStorage(const KestrinPersistence& persistence,
                                           Storage<sys::Data> defaultsEntry) {
    Storage<sys::Data> base = std::move(defaultsEntry);
    if (persistence.storageDirectoryName && !persistence.storageDirectoryName->empty()) {
        const auto folders = sys::FileManager::defaultManager().urls(
            sys::SearchPathDirectory::applicationSupportDirectory);
        if (!folders.empty()) {
            const std::filesystem::path folder =
                folders.front() / *persistence.storageDirectoryName;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (std::filesystem::is_directory(folder, error)) {
                base = fileStorage(folder / "kestrin.storage.persisted");
            }
        }
    }
    const sys::Data key(persistence.persistenceKey.begin(), persistence.persistenceKey.end());
    return batchedStorage(codableStorage<State<AppSettings>>(
                              encryptedStorage(base, key, persistence.initializationVector)),
                          std::make_shared<sys::SerialQueue>("kestrin.storage"));
}

template <class AppSettings>
Storage<State<AppSettings>> kestrinStorage(const KestrinPersistence& persistence) {
    return kestrinStorage<AppSettings>(persistence, kestrinDefaultsEntry(persistence.userDefaults));
}

} // namespace kestrin
