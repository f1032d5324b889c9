// Stands for the platform's keychain: generic-password items with the platform's matching rules.
#pragma once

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
// change; the folder lies outside the app's home so that items outlive a reinstall.
class KeychainStore {
public:
    static constexpr const char* defaultAccessGroup = "default";

    // The app's keychain: the file "keychain.json" in `defaultFolder()`.
    static KeychainStore& shared();

    // The folder named by the environment variable VELMORA_KEYCHAIN_DIR, else
    // "$XDG_STATE_HOME/velmora-keychain", else "$HOME/.local/state/velmora-keychain".
    static std::filesystem::path defaultFolder();

    // An in-memory store for tests.
    KeychainStore() = default;

    // A store kept in `file`. A file that cannot be read is moved aside to "<file>.unreadable"
    // (with a message on standard error) and the store starts empty.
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
    void load();
    Status commit(std::vector<Item> items, std::uint64_t nextReference);

    mutable std::mutex mutex_;
    std::vector<Item> items_;
    std::uint64_t nextReference_ = 1;
    std::optional<std::filesystem::path> file_;
    bool deviceLocked_ = false;
};

} // namespace sys::security
