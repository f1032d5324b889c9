// A small app settings type and setup-response documents for the backend client's tests.
#pragma once

#include "libs/backend/Interface/SetupResponse.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <string>

namespace kestrin::testing {

// The app's own part of the settings. Its two keys sit in the same JSON object as the special
// keys, and decoding picks out just these two.
struct TestAppSettings {
    std::string greeting;
    int limit = 0;

    TestAppSettings() = default;
    TestAppSettings(std::string greeting, int limit)
        : greeting(std::move(greeting))
        , limit(limit) {}
    explicit TestAppSettings(const sys::Decoder& decoder)
        : greeting(decoder.decode<std::string>("greeting"))
        , limit(decoder.decode<int>("limit")) {}
    // Writes the names that the decoding constructor reads, so a key has to be renamed in both
    // places or an encoded value cannot be read back.
    void encode(sys::Encoder& encoder) const {
        encoder.encode("greeting", greeting);
        encoder.encode("limit", limit);
    }
    friend bool operator==(const TestAppSettings&, const TestAppSettings&) = default;
};

using Response = SetupResponse<TestAppSettings>;

// The special keys of a settings object, with the given experiments.
inline tamblin::JSONValue::Object specialKeys(tamblin::JSONValue::Object experiments = {}) {
    // The terms version "3" is ahead of the "2" that setupReply gives as last accepted, which
    // agrees with the terms notification being true there. The experiments go in as a nested
    // object, empty by default.
    return {
        {"__terms_of_service_version__", "3"},
        {"__terms_of_service_url__", "https://legal.example/tos"},
        {"__terms_of_service_effective_date__", "2024-05-01"},
        {"__privacy_policy_version__", "2"},
        {"__privacy_policy_url__", "https://legal.example/pp"},
        {"__is_testflight__", false},
        {"__is_baseline__", false},
        {"__experiments__", tamblin::JSONValue::object(std::move(experiments))},
        {"__encryption_algorithm__", "RSA"},
        {"__encryption_key_id__", "k1"},
        {"__encryption_public_key__", "PUBLIC"},
        {"__identity__", tamblin::JSONValue::object({{"token", "tok"}})},
        {"is_vorbin_device", false},
    };
}

// A settings object: the special keys with the app's keys set on them.
inline tamblin::JSONValue::Object settingsObject(tamblin::JSONValue::Object appKeys,
                                                 tamblin::JSONValue::Object experiments = {}) {
    tamblin::JSONValue::Object object = specialKeys(std::move(experiments));
    for (auto& [key, value] : appKeys) {
        // Assigns over an existing key where a plain insert would keep the old value. A test can
        // therefore replace a special key: passing "__is_baseline__" as true overrides the false
        // set above.
        object.insert_or_assign(key, value);
    }
    return object;
}

// A whole setup reply around the settings object; extra top-level entries are added.
inline tamblin::JSONValue::Object setupReply(tamblin::JSONValue::Object settings,
                                             tamblin::JSONValue::Object extra = {}) {
    // The extras go beside "settings", not into it, so {"settings_hash", "h1"} becomes a top-level
    // entry of the reply.
    tamblin::JSONValue::Object reply{
        {"settings", tamblin::JSONValue::object(std::move(settings))},
        {"me",
         tamblin::JSONValue::object(
             {{"unique_id", "u-1"},
              {"privacy_notice", tamblin::JSONValue::object({})},
              {"terms_of_service", tamblin::JSONValue::object({{"last_accepted_version", "2"}})}})},
        {"legal_notifications", tamblin::JSONValue::object({{"to_notify_privacy_policy", false},
                                                            {"to_notify_terms_of_service", true}})},
    };
    for (auto& [key, value] : extra) {
        // An extra entry named like a standard one replaces it whole: passing "me" drops unique_id
        // and the accepted terms unless the new object has them again.
        reply.insert_or_assign(key, value);
    }
    return reply;
}

// Turns a reply into the text from which the tests build both cached halves, so that the values
// pass through the real decoding.
inline std::string text(const tamblin::JSONValue::Object& object) {
    return sys::JSONEncoder().encodeToString(tamblin::JSONValue::object(object));
}

} // namespace kestrin::testing
