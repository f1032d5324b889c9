// The one document that the backend's setup call returns: the settings, the backend's record
// of the user, the legal-notification flags, the settings hash and the settings-document URLs.
#pragma once

#include "libs/backend/Interface/KestrinModels.hpp"
#include "libs/backend/Interface/Settings.hpp"
#include "libs/backend/Interface/URLText.hpp"

#include <optional>
#include <string>

namespace kestrin {

template <class AppSettings>
struct SetupResponse {
    using Settings = kestrin::Settings<AppSettings>;

    Settings settings;
    KestrinModels::User user;
    KestrinModels::LegalNotifications legalNotifications;
    std::optional<std::string> settingsHash;
    std::optional<std::string> defaultSettingsURL; // absolute URL text
    std::optional<std::string> overridesURL;       // absolute URL text

    SetupResponse(Settings settings, KestrinModels::User user,
                  KestrinModels::LegalNotifications legalNotifications,
                  std::optional<std::string> settingsHash,
                  std::optional<std::string> defaultSettingsURL,
                  std::optional<std::string> overridesURL)
        : settings(std::move(settings))
        , user(std::move(user))
        , legalNotifications(legalNotifications)
        , settingsHash(std::move(settingsHash))
        , defaultSettingsURL(std::move(defaultSettingsURL))
        , overridesURL(std::move(overridesURL)) {}

    explicit SetupResponse(const sys::Decoder& decoder)
        : settings(decoder.decode<Settings>("settings"))
        , user(decoder.decode<KestrinModels::User>("me"))
        , legalNotifications(
              decoder.decode<KestrinModels::LegalNotifications>("legal_notifications"))
        , settingsHash(decoder.decodeIfPresent<std::string>("settings_hash"))
        , defaultSettingsURL(decodeURLIfPresent(decoder, "default_settings_url"))
        , overridesURL(decodeURLIfPresent(decoder, "overrides_url")) {}

    void encode(sys::Encoder& encoder) const {
        encoder.encode("settings", settings);
        encoder.encode("me", user);
        encoder.encode("legal_notifications", legalNotifications);
        encoder.encodeIfPresent("settings_hash", settingsHash);
        encoder.encodeIfPresent("default_settings_url", defaultSettingsURL);
        encoder.encodeIfPresent("overrides_url", overridesURL);
    }

    friend bool operator==(const SetupResponse&, const SetupResponse&) = default;

    // The placeholder response of the mock backend client.
    static SetupResponse mock(AppSettings appSettings,
                              const tamblin::JSONValue& appSettingsJSONValue, bool isBaselineUser,
                              bool isVorbinDevice, std::map<std::string, std::int64_t> experiments,
                              std::optional<std::string> settingsHash = std::nullopt,
                              std::optional<std::string> defaultSettingsURL = std::nullopt,
                              std::optional<std::string> overridesURL = std::nullopt) {
        auto special = KestrinModels::SpecialSettings::mock(isBaselineUser, isVorbinDevice,
                                                            std::move(experiments));
        tamblin::JSONValue json = SettingsCoding::mockJSONValue(appSettingsJSONValue, special);
        return SetupResponse(
            Settings(std::move(appSettings), std::move(special), std::move(json)),
            KestrinModels::User("id", KestrinModels::PrivacyNotice("lastAcknowledgedVersion"),
                                KestrinModels::TermsOfService("lastAcceptedVersion")),
            KestrinModels::LegalNotifications(false, false), std::move(settingsHash),
            std::move(defaultSettingsURL), std::move(overridesURL));
    }
};

} // namespace kestrin
