// What a keychain-to-defaults synchronisation left out, and why. No warning carries secret bytes
// or an attribute's value: only item identifiers, attribute keys, classes and statuses.
#pragma once

#include <string>
#include <variant>

namespace tamblin {

struct SynchronizationWarning {
    struct DataDecryptionFailed {
        std::string itemIdentifier;
    };
    struct DataEncryptionFailed {
        std::string itemIdentifier;
    };
    struct KeychainItemAttributeValueRetrievalFailed {
        std::string itemIdentifier;
        std::string attributeKey;
    };
    struct KeychainItemAttributeNotWritableIntoUserDefaults {
        std::string itemIdentifier;
        std::string attributeKey;
    };
    struct KeychainItemIdentifierRetrievalFailed {
        std::string itemDescription; // the item's class and attribute keys, never its values
    };
    struct KeychainItemsRetrievalSucceededButDecodingFailed {
        std::string itemClass;
    };
    struct KeychainItemsRetrievalUnexpectedStatus {
        std::string status;
        std::string itemsClass;
    };
    struct KeychainSynchronizationFailed {
        std::string itemIdentifier;
        std::string error;
    };
    struct TeamIDRetrievalFailed {
        std::string error;
    };

    using Case = std::variant<
        DataDecryptionFailed, DataEncryptionFailed, KeychainItemAttributeValueRetrievalFailed,
        KeychainItemAttributeNotWritableIntoUserDefaults, KeychainItemIdentifierRetrievalFailed,
        KeychainItemsRetrievalSucceededButDecodingFailed, KeychainItemsRetrievalUnexpectedStatus,
        KeychainSynchronizationFailed, TeamIDRetrievalFailed>;

    Case warning;

    std::string message() const;
};

} // namespace tamblin
