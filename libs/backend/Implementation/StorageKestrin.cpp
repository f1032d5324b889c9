/*
 * Picks where the backend client's state bytes live and wraps that place in encryption, and
 * supplies the one queue their writes are batched on. The place is chosen once, when the store is
 * built, and nothing here copies state between the file and the user-defaults entry.
 */
#include "libs/backend/Implementation/StorageKestrin.hpp"

#include "libs/storage/PersistenceImplementation/FileStorage.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/StateFile.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <filesystem>

namespace kestrin {
namespace {

// The folder under Application Support, made when missing (mode 0700, as the app's other
// state folders); none when it cannot be.
std::optional<std::filesystem::path> storageFolder(const std::string& name) {
    const auto folders = sys::FileManager::defaultManager().urls(
        sys::SearchPathDirectory::applicationSupportDirectory);
    // Guards `front()` below, which is undefined on an empty list.
    if (folders.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path folder = folders.front() / name;
    try {
        sys::StateFile::makeFolders(folder);
    } catch (const sys::StateFileError&) {
        // Only this error type turns into "no folder"; any other exception reaches the caller.
        return std::nullopt;
    }
    return folder;
}

} // namespace

persistence::Storage<sys::Data> kestrinStateBytes(const KestrinPersistence& persistence,
                                                  persistence::Storage<sys::Data> defaultsEntry) {
    persistence::Storage<sys::Data> base = std::move(defaultsEntry);
    // An empty name must be excluded: `folders.front() / ""` is Application Support itself, so the
    // file would land directly in it.
    if (persistence.storageDirectoryName && !persistence.storageDirectoryName->empty()) {
        if (const auto folder = storageFolder(*persistence.storageDirectoryName)) {
            base = persistenceimplementation::fileOrNothing(
                *folder / "kestrin.storage.persisted",
                persistenceimplementation::WritingOptions::atomic, kestrinStateFileMaximumBytes);
        }
    }
    // Wraps whichever base was chosen, so the size limit above counts encrypted bytes.
    return strictlyEncrypted(std::move(base), sys::dataFromString(persistence.persistenceKey),
                             persistence.initializationVector);
}

std::shared_ptr<torvchronel::Scheduler> kestrinStorageQueue() {
    // Lives as long as the process, so that no write outlives its queue.
    static sys::SerialQueue queue("kestrin.storage");
    // Declared after the queue it is built on, so it is destroyed first.
    static const auto scheduler = std::make_shared<torvchronel::QueueScheduler>(queue);
    return scheduler;
}

} // namespace kestrin
