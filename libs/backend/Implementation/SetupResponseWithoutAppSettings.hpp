// The two halves in which the backend client keeps the last setup response: everything but the
// app's typed settings (always decoded from the setup reply), and the app's typed settings with
// their JSON value (from the reply, from downloaded settings documents, or reused from the
// cache). The full response is always rebuilt from the two.
#pragma once

#include "libs/backend/Interface/SetupResponse.hpp"
#include "libs/foundation/DictionaryHelpers.hpp"
#include "system/runtime/Fatal.hpp"

namespace kestrin {

template <class AppSettings>
struct SetupResponseWithoutAppSettings : SetupResponseCommonFields {
    // The settings object without the app's typed values.
    struct InternalSettings {
        KestrinModels::SpecialSettings specialSettings;
        tamblin::JSONValue asJSONValue;

        InternalSettings(KestrinModels::SpecialSettings specialSettings,
                         tamblin::JSONValue asJSONValue)
            : specialSettings(std::move(specialSettings))
            , asJSONValue(std::move(asJSONValue)) {}
        explicit InternalSettings(const sys::Decoder& decoder)
            : specialSettings(decoder)
            , asJSONValue(SettingsCoding::decodeJSONValue(decoder)) {}
        void encode(sys::Encoder& encoder) const {
            specialSettings.encode(encoder);
            encoder.encode(SettingsCoding::rawSettingsKey, asJSONValue);
        }
        friend bool operator==(const InternalSettings&, const InternalSettings&) = default;
    };

    InternalSettings settings;

    // The settings are decoded first, then the common fields.
    explicit SetupResponseWithoutAppSettings(const sys::Decoder& decoder)
        : SetupResponseWithoutAppSettings(decoder.decode<InternalSettings>("settings"), decoder) {}

    void encode(sys::Encoder& encoder) const {
        encoder.encode("settings", settings);
        SetupResponseCommonFields::encode(encoder);
    }

    friend bool operator==(const SetupResponseWithoutAppSettings&,
                           const SetupResponseWithoutAppSettings&) = default;

    // The full response: the app settings' JSON object with the special settings' entries set
    // on it (they win), and this half's user, flags, hash and URLs.
    SetupResponse<AppSettings> makeSetupResponse(const AppSettings& appSettings,
                                                 const tamblin::JSONValue& asJSONValue) const {
        const tamblin::JSONValue special = tamblin::JSONValue::encoding(settings.specialSettings);
        const auto* specialObject = std::get_if<tamblin::JSONValue::Object>(&special.payload());
        const auto* appObject = std::get_if<tamblin::JSONValue::Object>(&asJSONValue.payload());
        if (!specialObject || !appObject) {
            sys::fatal("The JSONValue passed are not .object");
        }
        return SetupResponse<AppSettings>(
            Settings<AppSettings>(appSettings, settings.specialSettings,
                                  tamblin::JSONValue::object(
                                      tamblin::mergingDictionaries(*specialObject, *appObject))),
            static_cast<const SetupResponseCommonFields&>(*this));
    }

private:
    SetupResponseWithoutAppSettings(InternalSettings settings, const sys::Decoder& decoder)
        : SetupResponseCommonFields(decoder)
        , settings(std::move(settings)) {}
};

template <class AppSettings>
struct AppSettingsWithAsJSONValue {
    AppSettings appSettings;
    tamblin::JSONValue asJSONValue;

    AppSettingsWithAsJSONValue(AppSettings appSettings, tamblin::JSONValue asJSONValue)
        : appSettings(std::move(appSettings))
        , asJSONValue(std::move(asJSONValue)) {}

    // A document that is an object holding "settings" (a whole setup reply) is read from that
    // entry; any other document (a merged settings object) is read whole.
    explicit AppSettingsWithAsJSONValue(const sys::Decoder& decoder)
        : AppSettingsWithAsJSONValue(decoder.isKeyedContainer() && decoder.contains("settings")
                                         ? decoder.decode<Parts>("settings")
                                         : Parts(decoder)) {}

    friend bool operator==(const AppSettingsWithAsJSONValue&,
                           const AppSettingsWithAsJSONValue&) = default;

private:
    struct Parts {
        AppSettings appSettings;
        tamblin::JSONValue asJSONValue;
        explicit Parts(const sys::Decoder& decoder)
            : appSettings(decoder.decode<AppSettings>())
            , asJSONValue(SettingsCoding::decodeJSONValue(decoder)) {}
    };
    explicit AppSettingsWithAsJSONValue(Parts parts)
        : appSettings(std::move(parts.appSettings))
        , asJSONValue(std::move(parts.asJSONValue)) {}
};

} // namespace kestrin
