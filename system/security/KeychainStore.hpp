// Stands for the platform's keychain: generic-password items with the platform's matching rules.
#pragma once

#include "system/foundation/StateFile.hpp"
#include "system/security/KeychainAttributes.hpp"
#include "system/security/Status.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace sys::security {

// Items are matched as the platform does: every attribute a query sets filters, an unset one
// matches anything; adding an item whose identity (class, service, account, access group) is
// taken fails with status::duplicateItem; an update or delete that matches nothing fails with
// status::itemNotFound. An item added without accessibility or access group gets the platform's
// defaults, `Accessibility::whenUnlocked` and `defaultAccessGroup`.
//
// A file-backed store keeps its items in one file of mode 0600 and rewrites it after every
// change; the folder lies outside the app's home so that items outlive a reinstall. Processes
// may share the file: every operation takes the file's cross-process lock and reads the file
// again when it changed, so that no process writes over another's change. A file that exists but
// cannot be read (permission, too many open files) fails the operation with status::ioError and
// is left as it is; only a file that does not exist is an empty keychain. Texts that are not
// UTF-8 are kept with U+FFFD in place of their ill-formed parts, so that the file always reads
// back.
class KeychainStore {
public:
    static constexpr const char* defaultAccessGroup = "default";
    // A file larger than this is damaged: the app's items (keys, tokens, identifiers) come to a
    // few kilobytes.
    static constexpr std::size_t maximumFileBytes = 4 * 1024 * 1024;

    // The app's keychain: the file "keychain.json" in `defaultFolder()`. Without a folder every
    // operation fails with status::ioError.
    static KeychainStore& shared();

    // The folder named by the environment variable VELMORA_KEYCHAIN_DIR, else
    // "$XDG_STATE_HOME/velmora-keychain" (an absolute XDG_STATE_HOME only), else
    // ".local/state/velmora-keychain" in the user's home folder (see `FileManager::userHome`).
    // Folders the store makes get mode 0700; folders that exist keep their mode.
    // With no home folder known, "velmora-keychain-<uid>" in the temporary folder, which others
    // can make first: nothing (with a message on standard error) when that folder is not one
    // of the process's own (see `StateFile::makePrivateFolder`).
    static std::optional<std::filesystem::path> defaultFolder();

    // An in-memory store for tests.
    KeychainStore() = default;

    // A store kept in `file`. A file whose content is damaged is moved aside to
    // "<file>.unreadable" (or "<file>.unreadable.<n>" when that name is taken), with a message on
    // standard error, and the store starts empty.
    explicit KeychainStore(std::filesystem::path file);

    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    // Sets `result` to the data (returnData) or the persistent reference (returnPersistentRef)
    // of the first matching item, in the order items were added.
    Status copyMatching(const KeychainAttributes& query, std::optional<Data>& result) const;
    // Sets `items` to the attributes of every matching item, in the order items were added, with
    // its data when the query sets returnData; a persistent reference cannot be returned here
    // (status::param).
    Status copyAllMatching(const KeychainAttributes& query,
                           std::vector<KeychainAttributes>& items) const;
    Status add(const KeychainAttributes& attributes);
    Status update(const KeychainAttributes& query, const KeychainAttributes& changes);
    Status remove(const KeychainAttributes& query);

    // While locked, as after a restart before the first unlock, reading any item's data or
    // reference fails with status::interactionNotAllowed.
    void setDeviceLocked(bool locked);

private:
    struct Unavailable {};
    // A store whose every operation fails with status::ioError.
    explicit KeychainStore(Unavailable)
        : unavailable_(true) {}

    struct Item {
        ItemClass itemClass = ItemClass::genericPassword;
        std::string service;
        std::string account;
        std::string accessGroup;
        Accessibility accessible = Accessibility::whenUnlocked;
        Data valueData;
        std::uint64_t reference = 0;
    };

    static bool matches(const Item& item, const KeychainAttributes& query);
    static bool sameIdentity(const Item& left, const Item& right);
    // Under the mutex: takes the file's lock and reads the file again when it changed since it
    // was last read; status::ioError when it cannot be read. Stores in memory need neither.
    Status refresh(std::optional<StateFile::Lock>& lock, bool forWriting) const;
    // Moves a damaged file aside, with a message on standard error.
    void setAside() const;
    void load() const;
    Status commit(std::vector<Item> items, std::uint64_t nextReference);

    mutable std::mutex mutex_;
    // The items as last read from or written to the file.
    mutable std::vector<Item> items_;
    mutable std::uint64_t nextReference_ = 1;
    mutable std::optional<StateFile::Stamp> stamp_;
    std::optional<StateFile> file_;
    bool deviceLocked_ = false;
    bool unavailable_ = false;
};

} // namespace sys::security
