// Small secrets and identifiers kept as generic-password items of the keychain, one item per key,
// all under one service name.
#pragma once

#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/Storages/Keychain.hpp"
#include "libs/storage/Storages/SecretsStorageError.hpp"
#include "libs/storage/Storages/SecretsStorageKey.hpp"
#include "libs/storage/Storages/SecretsStorageOption.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace storages {

// Items are written with the current attributes (readable after the first unlock). A lookup
// tries the current attributes first, then the legacy ones (readable only while unlocked, or
// the keychain's default); a value found only under the legacy attributes is moved to the
// current ones when its data is read.
//
// A keychain status other than the expected ones (for example while the device is locked)
// throws SecretsStorageError, "Keychain query failed": a read that fails is never mistaken for a
// missing item, and a write that stores nothing is never taken for a success.
//
// Copies of a store share its lock; `with` makes an independent store.
class SecretsStorage {
public:
    struct LookupResult {
        bool found = false;
        std::optional<sys::Data> value;
    };

    explicit SecretsStorage(std::string service, SecretsStorageOptions options = {},
                            Keychain keychain = Keychain::live());
    // The service is the bundle identifier; a bundle without one stops the program.
    explicit SecretsStorage(const qbundle::QBundle& bundle, SecretsStorageOptions options = {},
                            Keychain keychain = Keychain::live());

    // A new store with the same service and keychain whose options are `options` plus the old
    // ones of a case that `options` does not name.
    SecretsStorage with(const SecretsStorageOptions& options) const;

    const std::string& service() const { return service_; }
    const Keychain& keychain() const { return keychain_; }
    const SecretsStorageOptions& options() const { return options_; }
    // The store's re-entrant lock, which callers may also hold around a read-change-write of
    // their own items so that it is not interleaved with another one on the same store.
    std::recursive_mutex& monitor() const { return *lock_; }

    void set(const sys::Data& value, const SecretsStorageKey<sys::Data>& key) const;
    void setData(const sys::Data& value, const SecretsStorageKey<sys::Data>& key) const;
    // Text that is not valid UTF-8 is not written.
    void setString(std::string_view value, const SecretsStorageKey<std::string>& key) const;
    // JSON with sorted keys; a value that cannot be encoded is not written.
    template <class T>
    void setEncodable(const T& value, const SecretsStorageKey<T>& key) const;

    template <class T>
    void removeValue(const SecretsStorageKey<T>& key) const {
        removeValue(key.secretsStorageKey());
    }

    template <class T>
    std::optional<T> decodable(const SecretsStorageKey<T>& key) const;
    std::optional<sys::Data> data(const SecretsStorageKey<sys::Data>& key) const;
    std::optional<std::string> string(const SecretsStorageKey<std::string>& key) const;
    template <class T>
    std::optional<sys::Data> persistentReference(const SecretsStorageKey<T>& key) const {
        return persistentReference(key.secretsStorageKey());
    }

    LookupResult dataQuery(const std::string& name, bool current) const;
    LookupResult persistentReferenceQuery(const std::string& name, bool current) const;
    sys::security::KeychainAttributes query(const std::string& name, bool current) const;
    void add(const sys::Data& value, const std::string& name) const;
    void update(const sys::Data& value, const std::string& name) const;

private:
    void removeValue(const std::string& name) const;
    std::optional<sys::Data> persistentReference(const std::string& name) const;
    LookupResult lookup(sys::security::KeychainAttributes query, const std::string& name) const;
    void moveToCurrentAttributes(const std::string& name) const;

    std::string service_;
    Keychain keychain_;
    SecretsStorageOptions options_;
    std::shared_ptr<std::recursive_mutex> lock_ = std::make_shared<std::recursive_mutex>();
};

template <class T>
void SecretsStorage::setEncodable(const T& value, const SecretsStorageKey<T>& key) const {
    sys::Data json;
    try {
        json = sys::JSONEncoder().encode(value);
    } catch (const sys::EncodingError&) {
        return;
    }
    set(json, key.dataKey());
}

template <class T>
std::optional<T> SecretsStorage::decodable(const SecretsStorageKey<T>& key) const {
    const std::optional<sys::Data> bytes = data(key.dataKey());
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return sys::JSONDecoder().decode<T>(*bytes);
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace storages
