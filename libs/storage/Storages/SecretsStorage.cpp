/*
 * Keeps secrets as keychain items and looks for them in two passes, first under the current
 * attributes and then under the legacy ones. Lookups, writes and removals all take their
 * attributes from one query builder, which is what makes them address the same item. A write first
 * reads the key, which also moves a legacy item to the current attributes, and then updates or
 * adds. Text passes through the byte operations and is checked as UTF-8 in both directions. Public
 * operations nest, so the lock they share has to be re-entrant.
 */
#include "libs/storage/Storages/SecretsStorage.hpp"

#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <iostream>

namespace storages {
namespace {

namespace status = sys::security::status;
using sys::security::Accessibility;
using sys::security::KeychainAttributes;

// Whether `text` is well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points past U+10FFFF.
bool isValidUTF8(std::string_view text) {
    // Walks one sequence at a time: the lead byte fixes the length and the range of the second
    // byte. For 0xe2 0x82 0xac the length is 3, both later bytes pass, and the index moves on by
    // 3. Empty text is valid.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // After 0xe0 a second byte below 0xa0 would be an overlong form; after 0xed one above
            // 0x9f would be a surrogate, so 0xed 0xa0 0x80 (U+D800) fails.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            // After 0xf0 a second byte below 0x90 would be overlong; after 0xf4 one above 0x8f
            // would pass the last code point, as 0xf4 0x90 0x80 0x80 is U+110000.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else {
            // Stray continuation bytes end up here, as do 0xc0 and 0xc1, which could only begin
            // overlong forms, and 0xf5 upwards.
            return false;
        }
        // A sequence cut off by the end of the text must fail before the loop below reads its
        // missing bytes.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xbf;
            if (byte < min || byte > max) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string serviceOf(const qbundle::QBundle& bundle) {
    std::optional<std::string> identifier = bundle.bundleIdentifier();
    if (!identifier) {
        // The dereference below relies on this call not returning.
        sys::fatal("Plist should contain a bundle identifier", "Storages/SecretsStorage.cpp");
    }
    return std::move(*identifier);
}

} // namespace

SecretsStorage::SecretsStorage(std::string service, SecretsStorageOptions options,
                               Keychain keychain)
    : service_(std::move(service))
    , keychain_(std::move(keychain))
    , options_(std::move(options)) {}

SecretsStorage::SecretsStorage(const qbundle::QBundle& bundle, SecretsStorageOptions options,
                               Keychain keychain)
    : SecretsStorage(serviceOf(bundle), std::move(options), std::move(keychain)) {}

SecretsStorage SecretsStorage::with(const SecretsStorageOptions& options) const {
    SecretsStorageOptions merged = options;
    // Options are matched by kind alone: a given accessGroup replaces the old one even if the
    // groups differ, while an old thisDeviceOnly stays unless it is given again.
    for (const SecretsStorageOption& old : options_) {
        const bool replaced = std::any_of(options.begin(), options.end(), [&](const auto& given) {
            return given.kind == old.kind;
        });
        if (!replaced) {
            merged.insert(old);
        }
    }
    return SecretsStorage(service_, std::move(merged), keychain_);
}

KeychainAttributes SecretsStorage::query(const std::string& name, bool current) const {
    KeychainAttributes query{
        .itemClass = sys::security::ItemClass::genericPassword,
        .service = service_,
        .account = name,
    };
    for (const SecretsStorageOption& option : options_) {
        switch (option.kind) {
        case SecretsStorageOption::Case::accessGroup:
            query.accessGroup = option.group;
            break;
        case SecretsStorageOption::Case::thisDeviceOnly:
            query.accessible = current ? Accessibility::afterFirstUnlockThisDeviceOnly
                                       : Accessibility::whenUnlockedThisDeviceOnly;
            break;
        }
    }
    // Runs after the loop so that thisDeviceOnly wins over this default. A legacy query without
    // that option leaves the accessibility unset.
    if (current && !query.accessible) {
        query.accessible = Accessibility::afterFirstUnlock;
    }
    return query;
}

SecretsStorage::LookupResult SecretsStorage::lookup(KeychainAttributes query,
                                                    const std::string& name) const {
    // A write already holds this lock when its read arrives here.
    const std::lock_guard lock(*lock_);
    std::optional<sys::Data> result;
    const sys::security::Status code = keychain_.itemCopyMatching(query, result);
    // A missing item is an ordinary answer, which lets the caller go on to the legacy pass; other
    // failures throw and end the read.
    if (code == status::itemNotFound) {
        std::cout << "SecretsStorage, item for key " << name << " not found\n";
        return LookupResult{};
    }
    if (code != status::success) {
        throw SecretsStorageError(code);
    }
    return LookupResult{.found = true, .value = std::move(result)};
}

SecretsStorage::LookupResult SecretsStorage::dataQuery(const std::string& name,
                                                       bool current) const {
    KeychainAttributes attributes = query(name, current);
    attributes.returnData = true;
    return lookup(std::move(attributes), name);
}

SecretsStorage::LookupResult SecretsStorage::persistentReferenceQuery(const std::string& name,
                                                                      bool current) const {
    KeychainAttributes attributes = query(name, current);
    // Asks for a reference to the item instead of its secret bytes.
    attributes.returnPersistentRef = true;
    return lookup(std::move(attributes), name);
}

std::optional<sys::Data> SecretsStorage::data(const SecretsStorageKey<sys::Data>& key) const {
    const std::string& name = key.secretsStorageKey();
    LookupResult current = dataQuery(name, true);
    if (current.found) {
        return std::move(current.value);
    }
    LookupResult legacy = dataQuery(name, false);
    // The bytes are already in hand, so the move cannot change what this read returns.
    if (legacy.found && legacy.value) {
        moveToCurrentAttributes(name);
    }
    return std::move(legacy.value);
}

// Gives the legacy item the current accessibility, so that later lookups and writes find it
// under the current attributes. The value read stays valid if the move fails; the failure is
// reported and the next read tries again.
void SecretsStorage::moveToCurrentAttributes(const std::string& name) const {
    // Only the accessibility is in the changes; the item is still addressed by its legacy
    // attributes.
    const KeychainAttributes changes{.accessible = query(name, true).accessible};
    const sys::security::Status code = keychain_.itemUpdate(query(name, false), changes);
    if (code != status::success) {
        std::cout << "SecretsStorage, moving item for key " << name
                  << " to the current attributes failed with status " << code << "\n";
    }
}

std::optional<sys::Data> SecretsStorage::persistentReference(const std::string& name) const {
    LookupResult current = persistentReferenceQuery(name, true);
    if (current.found) {
        return std::move(current.value);
    }
    // Unlike a data read, this leaves a legacy item where it is.
    return persistentReferenceQuery(name, false).value;
}

std::optional<std::string> SecretsStorage::string(const SecretsStorageKey<std::string>& key) const {
    const std::optional<sys::Data> bytes = data(key.dataKey());
    if (!bytes) {
        return std::nullopt;
    }
    std::string text = sys::stringFromData(*bytes);
    // Stored bytes that are not UTF-8 read as nothing, just like an absent item.
    if (!isValidUTF8(text)) {
        return std::nullopt;
    }
    return text;
}

void SecretsStorage::set(const sys::Data& value, const SecretsStorageKey<sys::Data>& key) const {
    // Held across the read and the write, so that another writer on the same lock cannot add the
    // item between them. If the read throws, nothing is written.
    const std::lock_guard lock(*lock_);
    if (data(key)) {
        update(value, key.secretsStorageKey());
    } else {
        add(value, key.secretsStorageKey());
    }
}

void SecretsStorage::setData(const sys::Data& value,
                             const SecretsStorageKey<sys::Data>& key) const {
    set(value, key);
}

void SecretsStorage::setString(std::string_view value,
                               const SecretsStorageKey<std::string>& key) const {
    if (!isValidUTF8(value)) {
        return;
    }
    set(sys::dataFromString(value), key.dataKey());
}

void SecretsStorage::add(const sys::Data& value, const std::string& name) const {
    KeychainAttributes attributes = query(name, true);
    attributes.valueData = value;
    const sys::security::Status code = keychain_.itemAdd(attributes);
    if (code != status::success) {
        throw SecretsStorageError(code);
    }
}

void SecretsStorage::update(const sys::Data& value, const std::string& name) const {
    // Only the bytes change; the item keeps its other attributes. A missing item throws here, so
    // the caller must know that it exists.
    const KeychainAttributes changes{.valueData = value};
    const sys::security::Status code = keychain_.itemUpdate(query(name, true), changes);
    if (code != status::success) {
        throw SecretsStorageError(code);
    }
}

void SecretsStorage::removeValue(const std::string& name) const {
    const std::lock_guard lock(*lock_);
    const sys::security::Status code = keychain_.itemDelete(query(name, true));
    // Both forms are deleted before the first status is judged, since a legacy item left behind
    // would be found again by the next read.
    keychain_.itemDelete(query(name, false));
    // Removing a key that has no item counts as success.
    if (code != status::success && code != status::itemNotFound) {
        throw SecretsStorageError(code);
    }
}

} // namespace storages
