/*
 * Ties one user-defaults entry to a pair of closures, through which the storage layers above read
 * and write it as bytes.
 */
#include "libs/storage/PersistenceImplementation/UserDefaultsStorage.hpp"

namespace persistenceimplementation {

persistence::Storage<sys::Data> userDefaults(sys::UserDefaults userDefaults, std::string key) {
    return persistence::Storage<sys::Data>(
        [userDefaults, key] { return userDefaults.data(key); },
        [userDefaults, key](const sys::Data& value) mutable { userDefaults.set(value, key); });
}

} // namespace persistenceimplementation
