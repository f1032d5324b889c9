/*
 * Forwards the four keychain operations to one store, passing its status codes back unchanged.
 */
#include "libs/storage/Storages/Keychain.hpp"

namespace storages {

// The closures hold the store by reference, so every copy of the returned value acts on the same
// store.
Keychain Keychain::live(sys::security::KeychainStore& store) {
    return Keychain{
        .itemDelete = [&store](const Attributes& query) { return store.remove(query); },
        .itemCopyMatching =
            [&store](const Attributes& query, std::optional<sys::Data>& result) {
                return store.copyMatching(query, result);
            },
        .itemAdd = [&store](const Attributes& attributes) { return store.add(attributes); },
        .itemUpdate = [&store](const Attributes& query,
                               const Attributes& changes) { return store.update(query, changes); },
    };
}

} // namespace storages
