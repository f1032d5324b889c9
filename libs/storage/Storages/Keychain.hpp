// The four keychain operations the keychain store uses, replaceable so that tests can run the
// store over a fake keychain. Each returns the keychain's status code.
#pragma once

#include "system/security/KeychainAttributes.hpp"
#include "system/security/KeychainStore.hpp"
#include "system/security/Status.hpp"

#include <functional>
#include <optional>

namespace storages {

struct Keychain {
    using Status = sys::security::Status;
    using Attributes = sys::security::KeychainAttributes;

    std::function<Status(const Attributes& query)> itemDelete;
    std::function<Status(const Attributes& query, std::optional<sys::Data>& result)>
        itemCopyMatching;
    std::function<Status(const Attributes& attributes)> itemAdd;
    std::function<Status(const Attributes& query, const Attributes& changes)> itemUpdate;

    // The operations of `store`, the app's keychain unless another is given. The store must
    // outlive the value.
    static Keychain
    live(sys::security::KeychainStore& store = sys::security::KeychainStore::shared());
};

} // namespace storages
