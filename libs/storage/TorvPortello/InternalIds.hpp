// The built-in identifiers, and the manager's in-memory table of them.
#pragma once

#include "libs/storage/TorvPortello/PortelloId.hpp"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace torvportello::Portello {

// Gives the identifier's value now, or nothing when it has none. Callable from any thread.
using IdFetcher = std::function<std::optional<std::string>()>;

enum class InternalIds {
    keychainId,
    userDefaultsId,
    keychainUserDefaultsId,
    idfa,
    idForVendor,
    notBackuppableKeychainFileId,
};

inline constexpr std::array<InternalIds, 6> allInternalIds{
    InternalIds::keychainId, InternalIds::userDefaultsId, InternalIds::keychainUserDefaultsId,
    InternalIds::idfa,       InternalIds::idForVendor,    InternalIds::notBackuppableKeychainFileId,
};

// The machine name, such as "keychain_id".
std::string_view rawValue(InternalIds id);
// The display name, such as "Keychain ID".
std::string_view humanReadableName(InternalIds id);
// The identifier of exactly this machine name (case-sensitive); nothing for any other text.
std::optional<InternalIds> internalIdFromRawValue(std::string_view name);

struct InternalIDs {
    // Filled at start.
    std::map<std::string, Id> cachedIDs;
    // Asked on every read; holds only "IDFA".
    std::map<std::string, IdFetcher> notCachedIDs;
};

} // namespace torvportello::Portello
