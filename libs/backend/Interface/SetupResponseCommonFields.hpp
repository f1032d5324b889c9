// What the setup response and the cached half without the app settings both hold beside their
// settings: the backend's record of the user, the legal-notification flags, the settings hash
// and the settings-document URLs, with their coding.
#pragma once

#include "libs/backend/Interface/KestrinModels.hpp"
#include "libs/backend/Interface/URLText.hpp"

#include <optional>
#include <string>

namespace kestrin {

struct SetupResponseCommonFields {
    KestrinModels::User user;
    KestrinModels::LegalNotifications legalNotifications;
    std::optional<std::string> settingsHash;       // sent back as a request header
    std::optional<std::string> defaultSettingsURL; // absolute URL text
    std::optional<std::string> overridesURL;       // absolute URL text

    SetupResponseCommonFields(KestrinModels::User user,
                              KestrinModels::LegalNotifications legalNotifications,
                              std::optional<std::string> settingsHash,
                              std::optional<std::string> defaultSettingsURL,
                              std::optional<std::string> overridesURL)
        : user(std::move(user))
        , legalNotifications(legalNotifications)
        , settingsHash(std::move(settingsHash))
        , defaultSettingsURL(std::move(defaultSettingsURL))
        , overridesURL(std::move(overridesURL)) {}

    explicit SetupResponseCommonFields(const sys::Decoder& decoder)
        : user(decoder.decode<KestrinModels::User>("me"))
        , legalNotifications(
              decoder.decode<KestrinModels::LegalNotifications>("legal_notifications"))
        , settingsHash(decodeHeaderValueIfPresent(decoder, "settings_hash"))
        , defaultSettingsURL(decodeURLIfPresent(decoder, "default_settings_url"))
        , overridesURL(decodeURLIfPresent(decoder, "overrides_url")) {}

    void encode(sys::Encoder& encoder) const {
        encoder.encode("me", user);
        encoder.encode("legal_notifications", legalNotifications);
        encoder.encodeIfPresent("settings_hash", settingsHash);
        encoder.encodeIfPresent("default_settings_url", defaultSettingsURL);
        encoder.encodeIfPresent("overrides_url", overridesURL);
    }

    friend bool operator==(const SetupResponseCommonFields&,
                           const SetupResponseCommonFields&) = default;
};

} // namespace kestrin
