/*
 * Turns each kind of synchronization warning into one line of English text. The message method
 * hands the stored variant to a visitor, whose overload for the held type builds the sentence from
 * that type's fields. Nothing is logged or changed here; the caller gets a new string.
 */
#include "libs/foundation/SynchronizationWarning.hpp"

namespace tamblin {
namespace {

// U+26A0 is the warning sign; the U+FE0F after it asks for the colour emoji form.
constexpr const char* sign = "\u26A0\uFE0F";

// Visitor with one overload per alternative of Case. An alternative added there without an
// overload here fails to compile, so no kind can be left without a text.
struct Message {
    std::string operator()(const SynchronizationWarning::DataDecryptionFailed& w) const {
        // The std::string has to come first, because two C strings cannot be joined with +.
        return std::string("[Warning] - ") + sign + " Item's '" + w.itemIdentifier +
               "' data couldn't be decrypted. Item wasn't synchronized.";
    }
    std::string operator()(const SynchronizationWarning::DataEncryptionFailed& w) const {
        return std::string("[Warning] - ") + sign + " Item's '" + w.itemIdentifier +
               "' data couldn't be encrypted. Item wasn't synchronized.";
    }
    std::string
    operator()(const SynchronizationWarning::KeychainItemAttributeValueRetrievalFailed& w) const {
        return std::string("[Warning] - ") + sign + " Item '" + w.itemIdentifier +
               "' attribute value for attributeKey '" + w.attributeKey +
               "' retrieval failed. Attribute wasn't synchronized.";
    }
    std::string operator()(
        const SynchronizationWarning::KeychainItemAttributeNotWritableIntoUserDefaults& w) const {
        return std::string("[Warning] - ") + sign + " Item's '" + w.itemIdentifier +
               "' attribute's '" + w.attributeKey +
               "' value can't be written into UserDefaults. Attribute wasn't synchronized.";
    }
    std::string
    operator()(const SynchronizationWarning::KeychainItemIdentifierRetrievalFailed& w) const {
        // With no identifier to name the item by, its description stands in for it, at the end of
        // the text.
        return std::string("[Warning] - ") + sign +
               " Keychain item identifier couldn't be retrieved. The following item wasn't "
               "synchronized: '" +
               w.itemDescription + "'";
    }
    std::string operator()(
        const SynchronizationWarning::KeychainItemsRetrievalSucceededButDecodingFailed& w) const {
        return std::string("[Warning] ") + sign + " Keychain items with class '" + w.itemClass +
               "' were correctly retrieved but their decoding failed. Items weren't synchronized.";
    }
    std::string
    operator()(const SynchronizationWarning::KeychainItemsRetrievalUnexpectedStatus& w) const {
        return std::string("[Warning] ") + sign + " Unexpected Keychain items retrieval status '" +
               w.status + "' for items with class '" + w.itemsClass +
               "'. Items weren't syncrhonized.";
    }
    std::string operator()(const SynchronizationWarning::KeychainSynchronizationFailed& w) const {
        // Identifier "a" with error "e" gives "Item 'a' synchronization failed with error: e. Item
        // wasn't synchronized." after the prefix.
        return std::string("[Warning] - ") + sign + " Item '" + w.itemIdentifier +
               "' synchronization failed with error: " + w.error + ". Item wasn't synchronized.";
    }
    std::string operator()(const SynchronizationWarning::TeamIDRetrievalFailed& w) const {
        // Names no item: this text warns of a possible later failure in the opposite direction,
        // from UserDefaults to keychain.
        return std::string("[Warning] - ") + sign +
               " TeamID retrieval failed with error: " + w.error +
               ". The synchronization of UserDefaults data back into keychain could fail.";
    }
};

} // namespace

std::string SynchronizationWarning::message() const {
    return std::visit(Message{}, warning);
}

} // namespace tamblin
