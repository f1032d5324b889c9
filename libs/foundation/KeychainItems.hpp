// The keychain as the keychain-to-defaults synchroniser sees it: every item of a class with all
// its attributes and data, adding an item, and deleting the items a query matches. A value of
// functions, so that a keychain with all five item classes can be supplied to it; `live` binds it
// to the app's keychain.
#pragma once

#include "system/defaults/PropertyListValue.hpp"
#include "system/security/KeychainStore.hpp"
#include "system/security/Status.hpp"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamblin {

struct KeychainItems {
    // The Security framework's attribute keys and class texts.
    static constexpr const char* kSecClass = "class";
    static constexpr const char* kSecAttrService = "svce";
    static constexpr const char* kSecAttrAccount = "acct";
    static constexpr const char* kSecAttrLabel = "labl";
    static constexpr const char* kSecAttrAccessGroup = "agrp";
    static constexpr const char* kSecAttrAccessible = "pdmn";
    static constexpr const char* kSecValueData = "v_Data";
    static constexpr const char* kSecClassInternetPassword = "inet";
    static constexpr const char* kSecClassGenericPassword = "genp";
    static constexpr const char* kSecClassCertificate = "cert";
    static constexpr const char* kSecClassKey = "keys";
    static constexpr const char* kSecClassIdentity = "idnt";
    static constexpr std::array<const char*, 5> allClasses{
        kSecClassInternetPassword, kSecClassGenericPassword, kSecClassCertificate, kSecClassKey,
        kSecClassIdentity};

    // A value the keychain answers that is none of the property-list kinds (an access-control
    // object, say): it cannot be written into the user defaults.
    struct OpaqueValue {
        friend bool operator==(const OpaqueValue&, const OpaqueValue&) = default;
    };
    using AttributeValue = std::variant<sys::PropertyListValue, OpaqueValue>;
    // An item's attributes and data by attribute key; a key without a value maps to nothing.
    using Item = std::map<std::string, std::optional<AttributeValue>>;
    using Attributes = sys::PropertyListValue::Dictionary;

    // Every item of the class with its attributes and data. On success, `items` is set unless
    // the answer could not be read as a list of items.
    std::function<sys::security::Status(const std::string& itemClass,
                                        std::optional<std::vector<Item>>& items)>
        copyAllItems;
    // The attributes of the first item the query matches.
    std::function<sys::security::Status(const Attributes& query,
                                        std::optional<Attributes>& attributes)>
        copyFirstAttributes;
    std::function<sys::security::Status(const Attributes& attributes)> add;
    std::function<sys::security::Status(const Attributes& query)> deleteItems;

    // The operations of `store`, the app's keychain unless another is given; the store must
    // outlive the value. It holds generic passwords only: the other classes have no items, and
    // adding or querying with another class or an attribute it cannot hold (or, in a query, data:
    // the store does not match on it) fails with status::param.
    static KeychainItems
    live(sys::security::KeychainStore& store = sys::security::KeychainStore::shared());
};

// The readable text of a status, as the Security framework gives it; "OSStatus <n>" for a status
// it has no text for.
std::string securityStatusMessage(sys::security::Status status);

} // namespace tamblin
