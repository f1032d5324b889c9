// A typed key of the keychain store: the account name of one item and the type kept under it.
#pragma once

#include "libs/storage/Storages/KVStorageKeys.hpp"
#include "system/foundation/Data.hpp"

#include <string>

namespace storages {

class SecretsStorageKeys {};

template <class T>
class SecretsStorageKey : public KVStorageKeys {
public:
    explicit SecretsStorageKey(std::string secretsStorageKey)
        : secretsStorageKey_(std::move(secretsStorageKey)) {}

    const std::string& secretsStorageKey() const { return secretsStorageKey_; }

    SecretsStorageKey<std::string> stringKey() const {
        return SecretsStorageKey<std::string>(secretsStorageKey_);
    }
    SecretsStorageKey<sys::Data> dataKey() const {
        return SecretsStorageKey<sys::Data>(secretsStorageKey_);
    }

private:
    std::string secretsStorageKey_;
};

} // namespace storages
