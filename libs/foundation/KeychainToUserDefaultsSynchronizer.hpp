// Keeps an encrypted mirror of the keychain's items in the user defaults and puts back into the
// keychain every mirrored item it does not hold, with the team prefix of its access group
// rewritten to the current team's. The mirror is the user-defaults entry
// "KeychainToUserDefaultsSynchronizedItems": a dictionary from item identifier to the item's
// attributes, its secret (under "v_Data") encrypted with AES-256 under the caller's key.
#pragma once

#include "libs/foundation/KeychainItems.hpp"
#include "libs/foundation/SynchronizationWarning.hpp"
#include "system/defaults/UserDefaults.hpp"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tamblin {

struct SynchronizationError {
    enum class Code {
        unknown, // any other error; `description` says which
        // the mirror entry is a dictionary, but one of its values is not an attribute dictionary
        userDefaultsSynchronizedItemsRetrievalFailed,
    };
    Code code;
    std::string description;
};

struct SynchronizationSuccess {
    // The mirrored items the keychain holds at the end of the run.
    std::set<std::string> synchronizedItemsIdentifiers;
    std::vector<SynchronizationWarning> warnings;
};

using SynchronizationResult = std::variant<SynchronizationSuccess, SynchronizationError>;

// Copies share one lock, so runs of one synchroniser and its copies never overlap.
class KeychainToUserDefaultsSynchronizer {
public:
    static constexpr const char* mirrorKey = "KeychainToUserDefaultsSynchronizedItems";

    // Items are synchronised only when the key's bytes are exactly 32. The identifiers of the
    // identifier manager's own items are always ignored, besides the given ones.
    KeychainToUserDefaultsSynchronizer(std::string encryptionKey, sys::UserDefaults userDefaults,
                                       KeychainItems keychain,
                                       std::set<std::string> keychainItemsIdentifiersToIgnore = {});

    // One run; blocks on the keychain. Per-item problems become warnings; a mirror entry that
    // does not hold attribute dictionaries fails the run before anything is written.
    SynchronizationResult synchronize();

    // The warnings of the current or last run.
    const std::vector<SynchronizationWarning>& warnings() const { return warnings_; }

private:
    using Attributes = KeychainItems::Attributes;

    std::map<std::string, Attributes> readKeychain();
    Attributes readMirror() const;
    void copyKeychainIntoMirror(const std::map<std::string, Attributes>& records,
                                Attributes& mirror);
    std::optional<std::string> teamPrefix();
    std::set<std::string> putMirrorBack(const Attributes& mirror,
                                        const std::optional<std::string>& prefix);
    void warn(SynchronizationWarning::Case warning);

    std::string encryptionKey;
    std::set<std::string> keychainItemsIdentifiersToIgnore;
    sys::UserDefaults userDefaults;
    KeychainItems keychain;
    std::vector<SynchronizationWarning> warnings_;
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
};

} // namespace tamblin
