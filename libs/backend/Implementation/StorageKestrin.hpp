// The store of the backend client's state: encrypted JSON in the file
// "kestrin.storage.persisted" inside a folder of Application Support, or in the entry the app
// keeps for it in its user defaults; writes batched on the serial queue "kestrin.storage".
#pragma once

#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/Implementation/Support/Storage.hpp"
#include "system/foundation/FileManager.hpp"

#include <optional>
#include <string>

namespace kestrin {

struct KestrinPersistence {
    // The AES-256 key is the key's UTF-8 bytes (32 of them).
    std::string persistenceKey;
    // The fixed 16-byte initialisation vector of every write and read.
    sys::Data initializationVector;
    // The folder under Application Support; none or empty uses the user-defaults entry.
    std::optional<std::string> storageDirectoryName;
    // The bytes under the user-defaults key "Kestrin".
    Storage<sys::Data> userDefaultsEntry;
};

template <class AppSettings>
Storage<State<AppSettings>> kestrinStorage(const KestrinPersistence& persistence) {
    Storage<sys::Data> base = persistence.userDefaultsEntry;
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

} // namespace kestrin
