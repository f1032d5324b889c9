/*
 * Mirrors keychain items into a dictionary in the user defaults, with their data encrypted, and
 * then adds the mirrored items back to the keychain. synchronize holds the lock and runs the steps
 * in a fixed order: read the keychain, read the mirror, merge the first into the second, store the
 * mirror, find the team prefix, put the records back. The merge adds or replaces records but
 * removes none, which is how an item gone from the keychain can return. A problem with one item
 * becomes a warning and the run goes on; an unusable mirror record ends it with an error.
 */
#include "libs/foundation/KeychainToUserDefaultsSynchronizer.hpp"

#include "libs/foundation/DataInitializable.hpp"
#include "system/security/AesCipher.hpp"

#include <optional>
#include <stdexcept>

namespace tamblin {
namespace {

using Attributes = KeychainItems::Attributes;
using sys::PropertyListValue;
namespace status = sys::security::status;

// Account of a temporary item that teamPrefix adds, reads back and deletes.
constexpr const char* teamProbeAccount = "team_id_retrieval_helper_item";

// The accounts of the identifier manager's own keychain items.
const std::set<std::string>& builtInIgnoredIdentifiers() {
    static const std::set<std::string> identifiers{"not_backuppable_keychain_file_id",
                                                   "Portello_Keychain_Id",
                                                   "Portello_Keychain_UserDefaults_Id"};
    return identifiers;
}

// One initialisation vector for every item, both directions and every synchroniser.
const sys::Data& initializationVector() {
    static const sys::Data vector({0x54, 0x61, 0x6d, 0x62, 0x6c, 0x69, 0x6e, 0x4b, 0x63, 0x68, 0x53,
                                   0x79, 0x6e, 0x63, 0x49, 0x56});
    return vector;
}

// Gives nothing when the key is not 32 bytes long or the cipher fails, and the callers turn that
// into a warning for the item. Padding always adds at least one byte, so empty data encrypts to
// one 16-byte block and 20 bytes become 32.
std::optional<sys::Data> crypt(sys::security::CryptOperation operation, const std::string& key,
                               const sys::Data& input) {
    const sys::Data keyBytes(key.begin(), key.end());
    // The key's length is counted in bytes, so a character outside ASCII counts more than once.
    if (keyBytes.size() != 32 || initializationVector().size() != 16) {
        return std::nullopt;
    }
    sys::Data output;
    if (sys::security::aesCrypt(operation, sys::security::CipherMode::cbcPkcs7Padding, keyBytes,
                                initializationVector(), input,
                                output) != sys::security::CryptStatus::success) {
        return std::nullopt;
    }
    return output;
}

std::optional<std::string> utf8Text(const sys::Data& bytes) {
    try {
        return DataInitializable<std::string>::make(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Null stands for three situations: the key is absent, it has no value, or its value is opaque.
// The pointer refers into the item and is valid only as long as the item is.
const PropertyListValue* plistValue(const KeychainItems::Item& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || !found->second) {
        return nullptr;
    }
    return std::get_if<PropertyListValue>(&*found->second);
}

// Account (bytes as UTF-8, or text) first, then label; bytes that are not UTF-8 give none.
std::optional<std::string> identifierOf(const KeychainItems::Item& item) {
    for (const char* key : {KeychainItems::kSecAttrAccount, KeychainItems::kSecAttrLabel}) {
        const PropertyListValue* value = plistValue(item, key);
        if (!value) {
            continue;
        }
        if (auto bytes = value->as<sys::Data>()) {
            return utf8Text(*bytes);
        }
        // An account that is neither bytes nor text, such as a number, falls through to the label.
        if (auto text = value->as<std::string>()) {
            return text;
        }
    }
    return std::nullopt;
}

// The class and attribute keys of an item, never its values.
std::string describeKeys(const std::string& itemClass, const KeychainItems::Item& item) {
    std::string keys;
    for (const auto& [key, value] : item) {
        keys += (keys.empty() ? "" : ", ") + key;
    }
    return "class " + itemClass + " with attributes " + keys;
}

// Replaces the part before the first dot and keeps the dot and the rest: with prefix ZYXWV98765,
// ABCDE12345.com.example becomes ZYXWV98765.com.example. A group without a dot becomes the prefix
// alone.
std::string rewrittenAccessGroup(const std::string& group, const std::string& prefix) {
    const std::size_t firstDot = group.find('.');
    return firstDot == std::string::npos ? prefix : prefix + group.substr(firstDot);
}

} // namespace

KeychainToUserDefaultsSynchronizer::KeychainToUserDefaultsSynchronizer(
    std::string encryptionKey_, sys::UserDefaults userDefaults_, KeychainItems keychain_,
    std::set<std::string> keychainItemsIdentifiersToIgnore_)
    : encryptionKey(std::move(encryptionKey_))
    , keychainItemsIdentifiersToIgnore(std::move(keychainItemsIdentifiersToIgnore_))
    , userDefaults(std::move(userDefaults_))
    , keychain(std::move(keychain_)) {
    // The built-in identifiers join the caller's, so passing an own set does not drop them.
    keychainItemsIdentifiersToIgnore.insert(builtInIgnoredIdentifiers().begin(),
                                            builtInIgnoredIdentifiers().end());
}

SynchronizationResult KeychainToUserDefaultsSynchronizer::synchronize() {
    const std::scoped_lock guard(*lock);
    // Warnings belong to one run; those of an earlier call must not show up in this result.
    warnings_.clear();
    const auto records = readKeychain();
    try {
        Attributes mirror = readMirror();
        copyKeychainIntoMirror(records, mirror);
        // The mirror is stored before anything is added to the keychain, so the merged records are
        // kept even if a later step fails.
        userDefaults.set(mirror, mirrorKey);
        const auto prefix = teamPrefix();
        // Braced initialisers are evaluated from left to right, so putMirrorBack has added its
        // warnings before warnings_ is read. Swapping the two would lose them.
        return SynchronizationSuccess{putMirrorBack(mirror, prefix), warnings_};
    } catch (const SynchronizationError& error) {
        // Caught on its own so that the specific code set by readMirror is not replaced by
        // unknown.
        return error;
    } catch (const std::exception& error) {
        return SynchronizationError{SynchronizationError::Code::unknown, error.what()};
    }
}

std::map<std::string, Attributes> KeychainToUserDefaultsSynchronizer::readKeychain() {
    std::map<std::string, Attributes> records;
    for (const std::string itemClass : KeychainItems::allClasses) {
        std::optional<std::vector<KeychainItems::Item>> items;
        const sys::security::Status found = keychain.copyAllItems(itemClass, items);
        // A class without items is a normal answer and gives no warning.
        if (found == status::itemNotFound) {
            continue;
        }
        if (found != status::success) {
            warn(SynchronizationWarning::KeychainItemsRetrievalUnexpectedStatus{
                securityStatusMessage(found), itemClass});
            continue;
        }
        if (!items) {
            warn(SynchronizationWarning::KeychainItemsRetrievalSucceededButDecodingFailed{
                itemClass});
            continue;
        }
        for (const KeychainItems::Item& item : *items) {
            const auto identifier = identifierOf(item);
            if (!identifier) {
                warn(SynchronizationWarning::KeychainItemIdentifierRetrievalFailed{
                    describeKeys(itemClass, item)});
                continue;
            }
            Attributes attributes;
            for (const auto& [key, value] : item) {
                // An attribute that cannot be stored is left out with a warning, but the rest of
                // the item is still recorded.
                if (!value) {
                    warn(SynchronizationWarning::KeychainItemAttributeValueRetrievalFailed{
                        *identifier, key});
                } else if (const auto* plist = std::get_if<PropertyListValue>(&*value)) {
                    attributes.insert_or_assign(key, *plist);
                } else {
                    warn(SynchronizationWarning::KeychainItemAttributeNotWritableIntoUserDefaults{
                        *identifier, key});
                }
            }
            // The class is set from the loop rather than taken from the item, because adding the
            // record back later needs it.
            attributes.insert_or_assign(KeychainItems::kSecClass, itemClass);
            // Records are keyed by identifier alone, across all classes, so a later item with the
            // same identifier replaces the earlier one.
            records.insert_or_assign(*identifier, std::move(attributes));
        }
    }
    return records;
}

Attributes KeychainToUserDefaultsSynchronizer::readMirror() const {
    const auto stored = userDefaults.object(mirrorKey);
    const auto mirror = stored ? stored->as<Attributes>() : std::nullopt;
    if (!mirror) {
        // Nothing stored yet, as on a first run, starts an empty mirror.
        return {};
    }
    for (const auto& [identifier, record] : *mirror) {
        // Checking every record here is what lets putMirrorBack dereference the same conversion
        // without testing it.
        if (!record.as<Attributes>()) {
            throw SynchronizationError{
                SynchronizationError::Code::userDefaultsSynchronizedItemsRetrievalFailed,
                "The mirrored record of '" + identifier + "' is not an attribute dictionary"};
        }
    }
    return *mirror;
}

void KeychainToUserDefaultsSynchronizer::copyKeychainIntoMirror(
    const std::map<std::string, Attributes>& records, Attributes& mirror) {
    for (const auto& [identifier, attributes] : records) {
        if (keychainItemsIdentifiersToIgnore.contains(identifier)) {
            continue;
        }
        const auto secret = attributes.find(KeychainItems::kSecValueData);
        std::optional<sys::Data> ciphertext;
        if (secret != attributes.end()) {
            if (auto bytes = secret->second.as<sys::Data>()) {
                ciphertext = crypt(sys::security::CryptOperation::encrypt, encryptionKey, *bytes);
            }
        }
        // Reached when the item has no data, when the data is not bytes, or when encryption
        // failed. A record mirrored earlier under this identifier stays as it was.
        if (!ciphertext) {
            warn(SynchronizationWarning::DataEncryptionFailed{identifier});
            continue;
        }
        Attributes record = attributes;
        record.insert_or_assign(KeychainItems::kSecValueData, std::move(*ciphertext));
        // For an identifier on both sides, the keychain's current record wins over the mirrored
        // one.
        mirror.insert_or_assign(identifier, std::move(record));
    }
}

// Learns the prefix from the access group the keychain gives to an item added without one. A group
// of ABCDE12345.com.example yields ABCDE12345; a group without a dot is used whole. On failure it
// warns and returns nothing, and records then keep their stored groups.
std::optional<std::string> KeychainToUserDefaultsSynchronizer::teamPrefix() {
    const Attributes probeQuery{{KeychainItems::kSecClass, KeychainItems::kSecClassGenericPassword},
                                {KeychainItems::kSecAttrAccount, teamProbeAccount}};
    Attributes probe = probeQuery;
    // Only the added item carries data. The query must stay without it, as the live keychain
    // rejects queries that contain data.
    probe.insert_or_assign(KeychainItems::kSecValueData, sys::Data{});
    std::optional<std::string> prefix;
    if (keychain.add(probe) != status::success) {
        warn(SynchronizationWarning::TeamIDRetrievalFailed{
            "Keychain's `team_id_retrieval_helper_item` writing failed"});
    } else {
        std::optional<Attributes> found;
        if (keychain.copyFirstAttributes(probeQuery, found) != status::success) {
            warn(SynchronizationWarning::TeamIDRetrievalFailed{
                "Keychain's `team_id_retrieval_helper_item` reading failed"});
        } else {
            // The empty iterator only fills the other branch; the test of found below comes first,
            // so it is never compared.
            const auto group = found ? found->find(KeychainItems::kSecAttrAccessGroup)
                                     : Attributes::const_iterator{};
            const auto text =
                found && group != found->end() ? group->second.as<std::string>() : std::nullopt;
            if (text) {
                prefix = text->substr(0, text->find('.'));
            } else {
                warn(SynchronizationWarning::TeamIDRetrievalFailed{"TeamID retrieval failed"});
            }
        }
    }
    // Runs whether or not the steps above succeeded, so a probe left by an interrupted run, which
    // makes add fail as a duplicate, is removed for the next one.
    keychain.deleteItems(probeQuery);
    return prefix;
}

std::set<std::string>
KeychainToUserDefaultsSynchronizer::putMirrorBack(const Attributes& mirror,
                                                  const std::optional<std::string>& prefix) {
    std::set<std::string> synchronized;
    for (const auto& [identifier, stored] : mirror) {
        // Works on a copy, so the decrypted data and the rewritten group never enter the mirror.
        Attributes record = *stored.as<Attributes>();
        const auto secret = record.find(KeychainItems::kSecValueData);
        std::optional<sys::Data> plain;
        if (secret != record.end()) {
            if (auto bytes = secret->second.as<sys::Data>()) {
                plain = crypt(sys::security::CryptOperation::decrypt, encryptionKey, *bytes);
            }
        }
        if (!plain) {
            warn(SynchronizationWarning::DataDecryptionFailed{identifier});
            continue;
        }
        record.insert_or_assign(KeychainItems::kSecValueData, std::move(*plain));
        const auto group = record.find(KeychainItems::kSecAttrAccessGroup);
        // Moves an item recorded under another team prefix to the current one. Without a known
        // prefix or a textual group, the record goes back unchanged.
        if (prefix && group != record.end()) {
            if (auto text = group->second.as<std::string>()) {
                group->second = rewrittenAccessGroup(*text, *prefix);
            }
        }
        const sys::security::Status added = keychain.add(record);
        // A duplicate means the keychain already holds the item. It counts as synchronised, and
        // the existing item is not overwritten.
        if (added == status::success || added == status::duplicateItem) {
            synchronized.insert(identifier);
        } else {
            warn(SynchronizationWarning::KeychainSynchronizationFailed{
                identifier, securityStatusMessage(added)});
        }
    }
    return synchronized;
}

// Called only during synchronize, which holds the lock that guards the list.
void KeychainToUserDefaultsSynchronizer::warn(SynchronizationWarning::Case warning) {
    warnings_.push_back(SynchronizationWarning{std::move(warning)});
}

} // namespace tamblin
