/*
 * Produces the JSON object that is kept beside the typed settings. Decoding picks the source
 * object, checks its shape and then filters out the blacklisted keys; the mock path merges two
 * objects instead and applies no blacklist.
 */
#include "libs/backend/Interface/Settings.hpp"

#include "libs/foundation/DictionaryHelpers.hpp"

#include <set>

namespace kestrin {

using tamblin::JSONValue;

JSONValue SettingsCoding::decodeJSONValue(const sys::Decoder& decoder) {
    decoder.requireKeyedContainer();
    std::optional<JSONValue> raw = decoder.decodeIfPresent<JSONValue>(rawSettingsKey);
    // Settings that were encoded earlier carry the raw entry and are restored from it; a document
    // without one is taken whole.
    JSONValue value = raw ? std::move(*raw) : decoder.decode<JSONValue>();
    // The whole document was already required to be keyed, so in practice it is a raw entry of
    // another shape that fails here, which is why the message names that key.
    if (!std::holds_alternative<JSONValue::Object>(value.payload())) {
        throw decoder.dataCorrupted(std::string("The \"") + rawSettingsKey +
                                    "\" entry is not a JSON object.");
    }
    return removingBlacklistedKeys(value);
}

JSONValue SettingsCoding::removingBlacklistedKeys(const JSONValue& value) {
    const auto* object = std::get_if<JSONValue::Object>(&value.payload());
    if (!object || object->empty()) {
        return value;
    }
    const auto blacklist = object->find(blacklistKey);
    if (blacklist == object->end()) {
        return value;
    }
    const auto* names = std::get_if<JSONValue::Array>(&blacklist->second.payload());
    if (!names) {
        return value;
    }
    // Starting with the blacklist's own key removes that entry even when its array is empty.
    std::set<std::string> removed{blacklistKey};
    for (const JSONValue& name : *names) {
        if (const auto* text = std::get_if<std::string>(&name.payload())) {
            removed.insert(*text);
        }
    }
    JSONValue::Object kept;
    // With entries a, b and a blacklist of ["b", 5], only a is kept: the number is skipped, and
    // names that match no entry have no effect.
    for (const auto& [key, entry] : *object) {
        if (!removed.contains(key)) {
            kept.emplace(key, entry);
        }
    }
    return JSONValue::object(std::move(kept));
}

JSONValue SettingsCoding::mockJSONValue(const JSONValue& appSettingsJSONValue,
                                        const KestrinModels::SpecialSettings& specialSettings) {
    const auto* app = std::get_if<JSONValue::Object>(&appSettingsJSONValue.payload());
    if (!app) {
        return JSONValue::null();
    }
    const JSONValue special = JSONValue::encoding(specialSettings);
    const auto* specialObject = std::get_if<JSONValue::Object>(&special.payload());
    // Null is also returned when the special settings do not encode to an object.
    if (!specialObject) {
        return JSONValue::null();
    }
    return JSONValue::object(tamblin::mergingDictionaries(*specialObject, *app));
}

} // namespace kestrin
