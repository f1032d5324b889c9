// A typed key of the key-value store: the raw key and the type of the value kept under it.
#pragma once

#include "libs/storage/Storages/KVStorageKeys.hpp"

#include <string>

namespace storages {

template <class T>
class KVStorageKey : public KVStorageKeys {
public:
    explicit KVStorageKey(std::string rawKey)
        : rawKey_(std::move(rawKey)) {}

    const std::string& rawKey() const { return rawKey_; }
    // The entry's name in the user defaults: "TVKVStorage" directly followed by the raw key.
    std::string key() const { return "TVKVStorage" + rawKey_; }

private:
    std::string rawKey_;
};

} // namespace storages
