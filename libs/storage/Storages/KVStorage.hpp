// The key-value store over the user defaults: property-list values, arrays, dictionaries and
// JSON-coded values under typed keys whose entries are prefixed "TVKVStorage".
#pragma once

#include "libs/storage/Storages/KVStorageKey.hpp"
#include "libs/storage/Storages/PropertyListConversion.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <optional>
#include <vector>

namespace storages {

// No operation reports an error: an absent entry, or one of another kind than the key's type,
// reads as nothing. The operations that the user defaults call "synchronising" save the store
// at once; with `sys::UserDefaults` every change is saved anyway, so they differ only in that a
// save that failed earlier is retried.
class KVStorage {
public:
    using Dictionary = sys::PropertyListValue::Dictionary;

    explicit KVStorage(sys::UserDefaults userDefaults)
        : userDefaults_(std::move(userDefaults)) {}

    const sys::UserDefaults& userDefaults() const { return userDefaults_; }

    template <class T>
    std::optional<sys::PropertyListValue> object(const KVStorageKey<T>& key) const {
        return userDefaults_.object(key.key());
    }
    // Does not synchronise.
    template <class T>
    void set(sys::PropertyListValue value, const KVStorageKey<T>& key) {
        userDefaults_.set(std::move(value), key.key());
    }

    template <class T>
    std::optional<T> value(const KVStorageKey<T>& key) const {
        return convert<T>(object(key));
    }
    template <class T>
    void setValue(const T& value, const KVStorageKey<T>& key) {
        set(PropertyListConversion<T>::to(value), key);
        userDefaults_.synchronize();
    }

    template <class T>
    void removeValue(const KVStorageKey<T>& key) {
        userDefaults_.removeObject(key.key());
        userDefaults_.synchronize();
    }
    // Removes the entry, as setting no URL does.
    template <class T>
    void removeURL(const KVStorageKey<T>& key) {
        removeValue(key);
    }

    template <class E>
    std::optional<std::vector<E>> array(const KVStorageKey<std::vector<E>>& key) const {
        return convert<std::vector<E>>(object(key));
    }
    template <class E>
    void setArray(const std::vector<E>& array, const KVStorageKey<std::vector<E>>& key) {
        setValue(array, key);
    }

    std::optional<Dictionary> dictionary(const KVStorageKey<Dictionary>& key) const {
        return convert<Dictionary>(object(key));
    }
    void setDictionary(const Dictionary& dictionary, const KVStorageKey<Dictionary>& key) {
        setValue(dictionary, key);
    }

    // The JSON bytes under the key decoded as T; nothing when absent, not bytes, or not a T.
    template <class T>
    std::optional<T> decodable(const KVStorageKey<T>& key,
                               const sys::JSONDecoder& decoder = {}) const {
        const auto stored = object(key);
        const auto bytes = stored ? stored->template as<sys::Data>() : std::nullopt;
        if (!bytes) {
            return std::nullopt;
        }
        try {
            return decoder.decode<T>(*bytes);
        } catch (const sys::DecodingError&) {
            return std::nullopt;
        }
    }
    // Stores the value's JSON bytes without synchronising; a value that cannot be encoded is not
    // written.
    template <class T>
    void setEncodable(const T& value, const KVStorageKey<T>& key,
                      const sys::JSONEncoder& encoder = {}) {
        sys::Data bytes;
        try {
            bytes = encoder.encode(value);
        } catch (const sys::EncodingError&) {
            return;
        }
        set(std::move(bytes), key);
    }

private:
    template <class T>
    static std::optional<T> convert(const std::optional<sys::PropertyListValue>& stored) {
        if (!stored) {
            return std::nullopt;
        }
        return PropertyListConversion<T>::from(*stored);
    }

    sys::UserDefaults userDefaults_;
};

} // namespace storages
