/*
 * Keeps one record of named JSON values in the secrets store and changes it by reading the whole
 * record, editing it in memory and writing it back. A read that finds no decodable record runs the
 * migration, which writes its result, so even a plain read can write. The changing functions call
 * the reading one while they hold the store's monitor, so the monitor must let the same thread
 * lock it again. A refused write is swallowed, and callers learn of it only by reading again.
 */
#include "libs/analytics/Sources/Core/UserInfo.hpp"

#include "libs/analytics/Sources/Core/KeyedArchive.hpp"
#include "libs/storage/Storages/SecretsStorageError.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <charconv>
#include <mutex>

namespace vesko::userinfo {
namespace {

using tamblin::JSONValue;

storages::SecretsStorageKey<UserInfo> key() {
    return storages::SecretsStorageKey<UserInfo>(storageKey);
}

// Turns a decoding error into an absent value, so damaged bytes lead to the migration instead of
// an exception in the caller.
std::optional<UserInfo> decoded(const sys::Data& bytes) {
    try {
        return sys::JSONDecoder().decode<UserInfo>(bytes);
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
}

void write(const storages::SecretsStorage& store, const UserInfo& record) {
    try {
        store.setEncodable(record, key());
    } catch (const storages::SecretsStorageError&) {
        // the keychain refused the write: the stored record stays as it was
    }
}

std::string shortestWithFraction(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

// The cache lives for this one call, so the record is decoded afresh each time.
UserInfo userInfo(const storages::SecretsStorage& store) {
    DecodedCache<UserInfo> once;
    return userInfo(store, once);
}

UserInfo userInfo(const storages::SecretsStorage& store, DecodedCache<UserInfo>& cache) {
    const std::scoped_lock monitor(store.monitor());
    std::optional<sys::Data> bytes;
    try {
        bytes = store.data(key().dataKey());
    } catch (const storages::SecretsStorageError&) {
        return UserInfo();
    }
    if (bytes) {
        if (const auto stored = cache.value(*bytes, decoded)) {
            return *stored;
        }
    }
    // Reached when the item is absent and also when its bytes do not decode; in the second case
    // the migrated record is written over them.
    return migrateUserInfo(store);
}

JSONValue::Object updateUserInfo(const storages::SecretsStorage& store,
                                 const JSONValue::Object& with) {
    const std::scoped_lock monitor(store.monitor());
    UserInfo record = userInfo(store);
    for (const auto& [name, value] : with) {
        record.data.insert_or_assign(name, value);
    }
    write(store, record);
    // Read back instead of returning the merged copy, so that after a refused write the answer
    // does not claim values the store never took.
    return userInfo(store).data;
}

void removeUserInfoValue(const storages::SecretsStorage& store, const std::string& name) {
    const std::scoped_lock monitor(store.monitor());
    UserInfo record = userInfo(store);
    record.data.erase(name);
    write(store, record);
}

void removeDeviceNameFromUserInfo(const storages::SecretsStorage& store) {
    const std::scoped_lock monitor(store.monitor());
    removeUserInfoValue(store, "device_name");
    // Read again after the call above has written: a record taken before it would bring
    // "device_name" back with the write below.
    UserInfo record = userInfo(store);
    const auto device = record.data.find("device");
    if (device == record.data.end() ||
        !std::holds_alternative<JSONValue::Object>(device->second.payload())) {
        return;
    }
    auto members = std::get<JSONValue::Object>(device->second.payload());
    members.erase("name");
    device->second = JSONValue::object(std::move(members));
    write(store, record);
}

void convertBundleVersionToString(const storages::SecretsStorage& store) {
    const std::scoped_lock monitor(store.monitor());
    UserInfo record = userInfo(store);
    const auto found = record.data.find("bundle_version");
    if (found != record.data.end()) {
        // This refers into the value being replaced, so the new text is built before the
        // assignment and the reference must not be used after it. An integer 42 becomes "42", a
        // double 42.0 becomes "42.0", and a string stays unchanged.
        const auto& payload = found->second.payload();
        if (const auto* integer = std::get_if<std::int64_t>(&payload)) {
            found->second = JSONValue::string(std::to_string(*integer));
        } else if (const auto* number = std::get_if<double>(&payload)) {
            found->second = JSONValue::string(shortestWithFraction(*number));
        }
    }
    write(store, record);
}

// Gathers the prefixed legacy keys into one object: "experiment_a": 1 and "experiment_b": 2 become
// "experiment": {"a": 1, "b": 2}, and other keys are copied as they are. With no legacy entries an
// empty record is written. The legacy item is left in place, and the result is returned even when
// the write is refused.
UserInfo migrateUserInfo(const storages::SecretsStorage& store) {
    const std::scoped_lock monitor(store.monitor());
    static constexpr std::string_view prefix = "experiment_";
    JSONValue::Object result;
    for (const auto& [name, value] : legacyUserInfo(store)) {
        if (!name.starts_with(prefix)) {
            result.insert_or_assign(name, value);
            continue;
        }
        const std::string experiment = name.substr(prefix.size());
        auto& slot = result["experiment"];
        if (auto* members = std::get_if<JSONValue::Object>(&slot.payload())) {
            auto changed = *members;
            changed.insert_or_assign(experiment, value);
            slot = JSONValue::object(std::move(changed));
        } else {
            // Taken for the first experiment, when the slot has just been created, and also when
            // the slot holds something other than an object, which is then replaced.
            slot = JSONValue::object(JSONValue::Object{{experiment, value}});
        }
    }
    UserInfo record(std::move(result));
    write(store, record);
    return record;
}

JSONValue::Object legacyUserInfo(const storages::SecretsStorage& store) {
    std::optional<sys::Data> bytes;
    try {
        bytes = store.data(storages::SecretsStorageKey<sys::Data>(legacyStorageKey));
    } catch (const storages::SecretsStorageError&) {
        return {};
    }
    if (!bytes) {
        return {};
    }
    return unarchiveKeyedDictionary(*bytes).value_or(JSONValue::Object{});
}

} // namespace vesko::userinfo
