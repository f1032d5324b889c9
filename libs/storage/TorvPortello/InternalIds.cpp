/*
 * Maps each built-in identifier to its machine name and its display name, and a machine name back
 * to its identifier. The reverse lookup compares against `rawValue`, so the two directions cannot
 * drift apart.
 */
#include "libs/storage/TorvPortello/InternalIds.hpp"

namespace torvportello::Portello {

std::string_view rawValue(InternalIds id) {
    switch (id) {
    case InternalIds::keychainId:
        return "keychain_id";
    case InternalIds::userDefaultsId:
        return "userdefaults_id";
    case InternalIds::keychainUserDefaultsId:
        return "keychain_userdefaults_id";
    case InternalIds::idfa:
        return "IDFA";
    case InternalIds::idForVendor:
        return "identifier_for_vendor";
    case InternalIds::notBackuppableKeychainFileId:
        return "not_backuppable_keychain_file_id";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

std::string_view humanReadableName(InternalIds id) {
    switch (id) {
    case InternalIds::keychainId:
        return "Keychain ID";
    case InternalIds::userDefaultsId:
        return "User Defaults ID";
    case InternalIds::keychainUserDefaultsId:
        return "Keychain - User Defaults ID";
    case InternalIds::idfa:
        return "IDFA";
    case InternalIds::idForVendor:
        return "Identifier for Vendor";
    case InternalIds::notBackuppableKeychainFileId:
        return "Keychain File ID - Not Backupped";
    }
    return {};
}

std::optional<InternalIds> internalIdFromRawValue(std::string_view name) {
    for (const InternalIds id : allInternalIds) {
        // Only entries of `allInternalIds` can be found, so a new enumerator must be added there
        // too. "IDFA" matches the fourth entry, while "idfa" matches none.
        if (rawValue(id) == name) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace torvportello::Portello
