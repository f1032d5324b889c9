// The synchroniser's keychain over the keychain store: the store's generic-password items as
// attribute dictionaries under the Security framework's keys, and back.
#include "libs/foundation/KeychainItems.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tamblin {
namespace {

using Attributes = KeychainItems::Attributes;
using sys::PropertyListValue;
using sys::security::Accessibility;
using sys::security::ItemClass;
using sys::security::KeychainAttributes;
using sys::security::KeychainStore;
using sys::security::Status;
namespace status = sys::security::status;

// The Security framework's texts for the accessibilities the store holds.
constexpr std::pair<Accessibility, std::string_view> accessibilityTexts[] = {
    {Accessibility::whenUnlocked, "ak"},
    {Accessibility::afterFirstUnlock, "ck"},
    {Accessibility::whenUnlockedThisDeviceOnly, "aku"},
    {Accessibility::afterFirstUnlockThisDeviceOnly, "cku"},
};

std::string textOf(Accessibility accessibility) {
    // The row found is read without a check for the end of the table, so accessibilityTexts must
    // hold a row for every accessibility an item can carry.
    const auto* found = std::ranges::find(accessibilityTexts, accessibility,
                                          &std::pair<Accessibility, std::string_view>::first);
    return std::string(found->second);
}

// Service, account, access group and accessibility are dereferenced unchecked, so the item must
// have all four set. The class is written as generic password without looking at the item's own.
Attributes attributesOf(const KeychainAttributes& item) {
    Attributes attributes{{KeychainItems::kSecClass, KeychainItems::kSecClassGenericPassword},
                          {KeychainItems::kSecAttrService, *item.service},
                          {KeychainItems::kSecAttrAccount, *item.account},
                          {KeychainItems::kSecAttrAccessGroup, *item.accessGroup},
                          {KeychainItems::kSecAttrAccessible, textOf(*item.accessible)}};
    // Data is the one optional part: without it the dictionary has no kSecValueData key, rather
    // than an empty value.
    if (item.valueData) {
        attributes.emplace(KeychainItems::kSecValueData, *item.valueData);
    }
    return attributes;
}

KeychainItems::Item itemOf(const KeychainAttributes& stored) {
    KeychainItems::Item item;
    // The temporary dictionary lives until the loop ends, so its values can be moved out instead
    // of copied.
    for (auto& [key, value] : attributesOf(stored)) {
        item.emplace(key, std::move(value));
    }
    return item;
}

bool readClass(const PropertyListValue& value, std::optional<ItemClass>& itemClass) {
    // A value that is not text reads as nothing, which never equals the class name, so it is
    // refused like a wrong class.
    if (value.as<std::string>() != KeychainItems::kSecClassGenericPassword) {
        return false;
    }
    itemClass = ItemClass::genericPassword;
    return true;
}

bool readAccessibility(const PropertyListValue& value,
                       std::optional<Accessibility>& accessibility) {
    const auto text = value.as<std::string>();
    // The whole text must match: "aku" gives whenUnlockedThisDeviceOnly, not the whenUnlocked of
    // "ak". Without a match the accessibility stays as it was.
    const auto* found = std::ranges::find(accessibilityTexts, text.value_or(""),
                                          &std::pair<Accessibility, std::string_view>::second);
    if (found == std::end(accessibilityTexts)) {
        return false;
    }
    accessibility = found->first;
    return true;
}

template <class T>
bool read(const PropertyListValue& value, std::optional<T>& field) {
    // A value of another kind empties the field and answers false; storeAttributesOf then drops
    // the whole result, so the emptied field is not seen.
    field = value.as<T>();
    return field.has_value();
}

// The store's form of an attribute dictionary; nothing when the dictionary names a class other
// than generic password, or an attribute, or a kind of value, that the store cannot hold.
std::optional<KeychainAttributes> storeAttributesOf(const Attributes& attributes) {
    KeychainAttributes result;
    // Each key picks the reader that fills its field and answers whether the value fitted. An
    // unlisted key falls through to false, and one such key refuses the whole dictionary, so
    // nothing is dropped silently. Keys that are absent leave their fields unset; an empty
    // dictionary therefore gives an empty result, not a refusal.
    for (const auto& [key, value] : attributes) {
        const bool held =
            key == KeychainItems::kSecClass             ? readClass(value, result.itemClass)
            : key == KeychainItems::kSecAttrService     ? read(value, result.service)
            : key == KeychainItems::kSecAttrAccount     ? read(value, result.account)
            : key == KeychainItems::kSecAttrAccessGroup ? read(value, result.accessGroup)
            : key == KeychainItems::kSecAttrAccessible ? readAccessibility(value, result.accessible)
            : key == KeychainItems::kSecValueData      ? read(value, result.valueData)
                                                       : false;
        if (!held) {
            return std::nullopt;
        }
    }
    return result;
}

// A query in the store's form. The store does not match on data, so a query naming data would
// match more items than it asks for: it is refused like any attribute the store cannot hold.
std::optional<KeychainAttributes> storeQueryOf(const Attributes& query) {
    auto result = storeAttributesOf(query);
    if (result && result->valueData) {
        return std::nullopt;
    }
    return result;
}

} // namespace

// The four functions hold the store by reference, so it must outlive the returned value and its
// copies.
KeychainItems KeychainItems::live(KeychainStore& store) {
    return KeychainItems{
        .copyAllItems =
            [&store](const std::string& itemClass, std::optional<std::vector<Item>>& items) {
                // The store is asked for generic passwords only. Another class listed in
                // allClasses answers itemNotFound, as if it had no items, while an unknown class
                // name is a param error. Both leave `items` untouched.
                if (itemClass != kSecClassGenericPassword) {
                    return std::ranges::find(allClasses, itemClass) != allClasses.end()
                               ? status::itemNotFound
                               : status::param;
                }
                std::vector<KeychainAttributes> found;
                const Status answered = store.copyAllMatching(
                    {.itemClass = ItemClass::genericPassword, .returnData = true}, found);
                // `items` is filled only on success; after any other status the caller finds it as
                // it was and must go by the status.
                if (answered == status::success) {
                    items.emplace();
                    std::ranges::transform(found, std::back_inserter(*items), itemOf);
                }
                return answered;
            },
        .copyFirstAttributes =
            [&store](const Attributes& query, std::optional<Attributes>& attributes) {
                const auto storeQuery = storeQueryOf(query);
                if (!storeQuery) {
                    return status::param;
                }
                std::vector<KeychainAttributes> found;
                const Status answered = store.copyAllMatching(*storeQuery, found);
                if (answered == status::success) {
                    // Reading the front element relies on success meaning at least one match; an
                    // empty result has to come with another status.
                    attributes = attributesOf(found.front());
                }
                return answered;
            },
        .add =
            [&store](const Attributes& attributes) {
                // Unlike the queries, this uses storeAttributesOf directly, because a new item may
                // carry data.
                const auto stored = storeAttributesOf(attributes);
                return stored ? store.add(*stored) : status::param;
            },
        .deleteItems =
            [&store](const Attributes& query) {
                // The refusal of data matters most here: with the data ignored in matching, a
                // query meant for one secret would also delete items holding other secrets.
                const auto storeQuery = storeQueryOf(query);
                return storeQuery ? store.remove(*storeQuery) : status::param;
            },
    };
}

} // namespace tamblin
