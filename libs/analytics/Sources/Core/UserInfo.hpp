// The user info: the properties attached to every event, kept in the keychain under
// "Vesko-User-Info", migrated once from the legacy keyed-archive item "LegacyUserInfo", and
// cleaned at every start. Every operation holds the store's monitor across its whole read,
// change and write.
#pragma once

#include "libs/analytics/Sources/Core/DecodedCache.hpp"
#include "libs/foundation/JSONValue.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"

#include <string>

namespace vesko {

struct UserInfo {
    tamblin::JSONValue::Object data;

    UserInfo() = default;
    explicit UserInfo(tamblin::JSONValue::Object data)
        : data(std::move(data)) {}
    explicit UserInfo(const sys::Decoder& decoder)
        : data(decoder.decode<tamblin::JSONValue::Object>("data")) {}
    void encode(sys::Encoder& encoder) const { encoder.encode("data", data); }
};

namespace userinfo {

inline constexpr const char* storageKey = "Vesko-User-Info";
inline constexpr const char* legacyStorageKey = "LegacyUserInfo";

// The stored record; when none decodes, the record migrated from the legacy item. A keychain
// that cannot be read gives an empty record and writes nothing, so nothing stored is replaced.
UserInfo userInfo(const storages::SecretsStorage& store);
// The same, decoding the stored record only when its bytes differ from those `cache` was last
// filled from.
UserInfo userInfo(const storages::SecretsStorage& store, DecodedCache<UserInfo>& cache);
// Merges the entries over the stored ones (an entry replaces a stored one whole), writes and
// answers what reads back.
tamblin::JSONValue::Object updateUserInfo(const storages::SecretsStorage& store,
                                          const tamblin::JSONValue::Object& with);
void removeUserInfoValue(const storages::SecretsStorage& store, const std::string& key);
void removeDeviceNameFromUserInfo(const storages::SecretsStorage& store);
void convertBundleVersionToString(const storages::SecretsStorage& store);
UserInfo migrateUserInfo(const storages::SecretsStorage& store);
// The legacy item's dictionary, or an empty one when it is absent or does not unarchive.
tamblin::JSONValue::Object legacyUserInfo(const storages::SecretsStorage& store);

} // namespace userinfo
} // namespace vesko
