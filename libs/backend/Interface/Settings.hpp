// The settings of a setup response: the app's typed settings, the special settings and the
// whole settings object kept as a JSON value (less the blacklisted keys), which survives
// encoding and decoding under the reserved key "__raw_settings__".
#pragma once

#include "libs/backend/Interface/SpecialSettings.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The parts of the settings coding that do not depend on the app's settings type.
struct SettingsCoding {
    static constexpr const char* rawSettingsKey = "__raw_settings__";
    static constexpr const char* blacklistKey = "__kestrin_jsonvalue_blacklist__";

    // The "__raw_settings__" entry when present and not null, else the whole object; then the
    // blacklist applied. The value kept must be a JSON object: anything else is dataCorrupted.
    static tamblin::JSONValue decodeJSONValue(const sys::Decoder& decoder);
    // Removes the blacklist entry and the keys it names (text elements only). A value that is
    // not an object, or a blacklist entry that is not an array, leaves the value unchanged.
    static tamblin::JSONValue removingBlacklistedKeys(const tamblin::JSONValue& value);
    // The app's JSON object with the special settings' entries set on it; null when the app
    // value is not an object.
    static tamblin::JSONValue mockJSONValue(const tamblin::JSONValue& appSettingsJSONValue,
                                            const KestrinModels::SpecialSettings& specialSettings);
};

template <class AppSettings>
struct Settings {
    using RawSettingsCodingKeys = SettingsCoding;

    AppSettings appSettings;
    KestrinModels::SpecialSettings specialSettings;
    tamblin::JSONValue asJSONValue;

    Settings(AppSettings appSettings, KestrinModels::SpecialSettings specialSettings,
             tamblin::JSONValue asJSONValue)
        : appSettings(std::move(appSettings))
        , specialSettings(std::move(specialSettings))
        , asJSONValue(std::move(asJSONValue)) {}

    // Special settings, app settings and the JSON value, all from the same flat object.
    explicit Settings(const sys::Decoder& decoder)
        : appSettings(decodeAppSettings(decoder))
        , specialSettings(decoder)
        , asJSONValue(SettingsCoding::decodeJSONValue(decoder)) {}

    // One flat object: the app's keys, the special keys and "__raw_settings__".
    void encode(sys::Encoder& encoder) const {
        appSettings.encode(encoder);
        specialSettings.encode(encoder);
        encoder.encode(SettingsCoding::rawSettingsKey, asJSONValue);
    }

    // The value under the key decoded as T, or none when the key is absent (or the JSON value
    // is not an object). Throws the decoding error when the value has another shape.
    template <class T>
    std::optional<T> value(std::string_view key) const {
        const auto* object = std::get_if<tamblin::JSONValue::Object>(&asJSONValue.payload());
        if (!object) {
            return std::nullopt;
        }
        const auto found = object->find(std::string(key));
        if (found == object->end()) {
            return std::nullopt;
        }
        return found->second.template decode<T>();
    }

    friend bool operator==(const Settings&, const Settings&) = default;

private:
    // The special settings are read first, so that a document without them fails on them.
    static AppSettings decodeAppSettings(const sys::Decoder& decoder) {
        static_cast<void>(KestrinModels::SpecialSettings{decoder});
        return decoder.decode<AppSettings>();
    }
};

} // namespace kestrin
