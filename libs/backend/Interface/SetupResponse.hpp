// The one document that the backend's setup call returns: the settings, the backend's record
// of the user, the legal-notification flags, the settings hash and the settings-document URLs.
#pragma once

#include "libs/backend/Interface/KestrinModels.hpp"
#include "libs/backend/Interface/Settings.hpp"
#include "libs/backend/Interface/SetupResponseCommonFields.hpp"

#include <optional>
#include <string>

namespace kestrin {

// Adds the typed settings to the inherited common fields. In the document the settings sit under
// their own "settings" key, while the common fields are entries at the same level as that key.
template <class AppSettings>
struct SetupResponse : SetupResponseCommonFields {
    using Settings = kestrin::Settings<AppSettings>;

    Settings settings;

    // The other constructors build on the same two parts, settings and common fields, each taken
    // by value and moved into place.
    SetupResponse(Settings settings, SetupResponseCommonFields commonFields)
        : SetupResponseCommonFields(std::move(commonFields))
        , settings(std::move(settings)) {}

    // Takes the common fields one by one and packs them for the constructor above. The last three
    // arguments share one type, so their order is what tells the hash, the defaults URL and the
    // overrides URL apart.
    SetupResponse(Settings settings, KestrinModels::User user,
                  KestrinModels::LegalNotifications legalNotifications,
                  std::optional<std::string> settingsHash,
                  std::optional<std::string> defaultSettingsURL,
                  std::optional<std::string> overridesURL)
        : SetupResponse(std::move(settings),
                        SetupResponseCommonFields(
                            std::move(user), legalNotifications, std::move(settingsHash),
                            std::move(defaultSettingsURL), std::move(overridesURL))) {}

    // The settings are decoded first, then the common fields.
    explicit SetupResponse(const sys::Decoder& decoder)
        : SetupResponse(decoder.decode<Settings>("settings"), decoder) {}

    void encode(sys::Encoder& encoder) const {
        encoder.encode("settings", settings);
        // The qualified name is needed: this struct's encode hides the inherited one, so a plain
        // call would recurse into itself.
        SetupResponseCommonFields::encode(encoder);
    }

    // The defaulted comparison covers the base's common fields as well as the settings.
    friend bool operator==(const SetupResponse&, const SetupResponse&) = default;

    // The placeholder response of the mock backend client.
    static SetupResponse mock(AppSettings appSettings,
                              const tamblin::JSONValue& appSettingsJSONValue, bool isBaselineUser,
                              bool isVorbinDevice, std::map<std::string, std::int64_t> experiments,
                              std::optional<std::string> settingsHash = std::nullopt,
                              std::optional<std::string> defaultSettingsURL = std::nullopt,
                              std::optional<std::string> overridesURL = std::nullopt) {
        // Built once and used for both the typed settings and the JSON value, so the two agree on
        // the special entries.
        auto special = KestrinModels::SpecialSettings::mock(isBaselineUser, isVorbinDevice,
                                                            std::move(experiments));
        // Must run before special is moved into the Settings below. If appSettingsJSONValue is not
        // an object, json is null and key lookups through Settings::value find nothing.
        tamblin::JSONValue json = SettingsCoding::mockJSONValue(appSettingsJSONValue, special);
        return SetupResponse(
            Settings(std::move(appSettings), std::move(special), std::move(json)),
            KestrinModels::User("id", KestrinModels::PrivacyNotice("lastAcknowledgedVersion"),
                                KestrinModels::TermsOfService("lastAcceptedVersion")),
            KestrinModels::LegalNotifications(false, false), std::move(settingsHash),
            std::move(defaultSettingsURL), std::move(overridesURL));
    }

private:
    // A base class is initialised before the members, so decoding both in one initialiser list
    // would read the common fields first. Taking the settings as an already decoded argument
    // forces them to be read before this constructor starts, and a document with errors in both
    // parts therefore reports the one in the settings.
    SetupResponse(Settings settings, const sys::Decoder& decoder)
        : SetupResponseCommonFields(decoder)
        , settings(std::move(settings)) {}
};

} // namespace kestrin
