// The special keys that the backend puts beside the app's own keys in every settings object:
// legal versions and links, build and user flags, experiment segments, the support mail's
// encryption key, an identity token and the staff-device flag.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace kestrin::KestrinModels {

struct UserIdentity {
    std::string token;

    UserIdentity() = default;
    explicit UserIdentity(std::string token)
        : token(std::move(token)) {}
    explicit UserIdentity(const sys::Decoder& decoder)
        : token(decoder.decode<std::string>("token")) {}
    void encode(sys::Encoder& encoder) const { encoder.encode("token", token); }
    friend bool operator==(const UserIdentity&, const UserIdentity&) = default;
};

struct SpecialSettings {
    std::string tosVersion;
    std::string tosURL;
    std::string tosEffectiveDateString;
    std::string pnVersion;
    std::string pnURL;
    bool isTestFlight = false;
    bool isBaselineUser = false;
    std::map<std::string, std::int64_t> experiments;
    std::string encryptionAlgorithm;
    std::string encryptionKeyID;
    std::string encryptionPublicKey;
    UserIdentity identity;
    bool isVorbinDevice = false;

    SpecialSettings() = default;
    // Every key is required; a missing key or a value of another JSON type fails.
    explicit SpecialSettings(const sys::Decoder& decoder);
    // Writes every key, always.
    void encode(sys::Encoder& encoder) const;
    friend bool operator==(const SpecialSettings&, const SpecialSettings&) = default;

    // The placeholder of the mock backend client.
    static SpecialSettings mock(bool isBaselineUser, bool isVorbinDevice,
                                std::map<std::string, std::int64_t> experiments);
    // The key of the user's identity token: a credential, never handed to web content.
    static constexpr const char* identityKey = "__identity__";
    // The web address the placeholder uses for both legal links.
    static constexpr const char* placeholderURL = "https://example.com";
};

} // namespace kestrin::KestrinModels
