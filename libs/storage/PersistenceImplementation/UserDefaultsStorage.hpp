// The base layer over one user-defaults entry of bytes.
#pragma once

#include "libs/storage/Persistence/Storage.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Data.hpp"

#include <concepts>
#include <string>

namespace persistenceimplementation {

// Reads the entry's bytes (an absent entry, or one that does not hold bytes, reads as nothing)
// and writes the bytes into it. Neither operation fails.
persistence::Storage<sys::Data> userDefaults(sys::UserDefaults userDefaults, std::string key);

// The same with a key value whose raw value is the key text.
template <class Key>
    requires requires(const Key& key) {
        { key.rawValue() } -> std::convertible_to<std::string>;
    }
persistence::Storage<sys::Data> userDefaults(sys::UserDefaults defaults, const Key& key) {
    return userDefaults(std::move(defaults), std::string(key.rawValue()));
}

} // namespace persistenceimplementation
