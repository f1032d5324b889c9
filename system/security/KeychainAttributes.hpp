// Stands for the platform's keychain query dictionary: item attributes, value and return flags.
#pragma once

#include "system/foundation/Data.hpp"

#include <optional>
#include <string>

namespace sys::security {

enum class ItemClass { genericPassword };

// When an item's data may be read; the "this device only" classes never leave the device.
enum class Accessibility {
    whenUnlocked,
    afterFirstUnlock,
    whenUnlockedThisDeviceOnly,
    afterFirstUnlockThisDeviceOnly,
};

// One dictionary type serves as a query (every attribute that is set filters), as the
// attributes of a new item, and as the changes of an update. An item's identity is its class,
// service, account and access group.
struct KeychainAttributes {
    std::optional<ItemClass> itemClass = std::nullopt;
    std::optional<std::string> service = std::nullopt;
    std::optional<std::string> account = std::nullopt;
    std::optional<std::string> accessGroup = std::nullopt;
    std::optional<Accessibility> accessible = std::nullopt;
    std::optional<Data> valueData = std::nullopt;
    bool returnData = false;
    bool returnPersistentRef = false;

    friend bool operator==(const KeychainAttributes&, const KeychainAttributes&) = default;
};

} // namespace sys::security
