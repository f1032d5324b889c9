// The backend's record of the user and the two legal-notification flags of a setup response.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <map>
#include <optional>
#include <string>

namespace kestrin::KestrinModels {

// Holds one optional version; an empty optional means that no acknowledged version is recorded,
// and two notices without a version compare equal.
struct PrivacyNotice {
    std::optional<std::string> lastAcknowledgedVersion;

    PrivacyNotice() = default;
    explicit PrivacyNotice(std::optional<std::string> version)
        : lastAcknowledgedVersion(std::move(version)) {}
    // A document without the key decodes to an empty optional instead of failing.
    explicit PrivacyNotice(const sys::Decoder& decoder)
        : lastAcknowledgedVersion(
              decoder.decodeIfPresent<std::string>("last_acknowledged_version")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encodeIfPresent("last_acknowledged_version", lastAcknowledgedVersion);
        // Without a version no entry is written above, so an empty map is encoded to give the
        // notice the form {}. User decodes "privacy_notice" as a required entry, and {} reads back
        // as a notice without a version.
        if (!lastAcknowledgedVersion) {
            encoder.encode(std::map<std::string, std::string>{});
        }
    }
    friend bool operator==(const PrivacyNotice&, const PrivacyNotice&) = default;
};

// Follows the same pattern as PrivacyNotice under its own key: the version may be missing, but the
// enclosing object may not.
struct TermsOfService {
    std::optional<std::string> lastAcceptedVersion;

    TermsOfService() = default;
    explicit TermsOfService(std::optional<std::string> version)
        : lastAcceptedVersion(std::move(version)) {}
    explicit TermsOfService(const sys::Decoder& decoder)
        : lastAcceptedVersion(decoder.decodeIfPresent<std::string>("last_accepted_version")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encodeIfPresent("last_accepted_version", lastAcceptedVersion);
        // Encodes {} when there is no version, so that the required "terms_of_service" entry of
        // User still has an object to hold.
        if (!lastAcceptedVersion) {
            encoder.encode(std::map<std::string, std::string>{});
        }
    }
    friend bool operator==(const TermsOfService&, const TermsOfService&) = default;
};

// The two nested records are held by value, so a default-constructed User has an empty id and no
// versions.
struct User {
    std::string id;
    PrivacyNotice privacyNotice;
    TermsOfService termsOfService;

    User() = default;
    User(std::string id, PrivacyNotice privacyNotice, TermsOfService termsOfService)
        : id(std::move(id))
        , privacyNotice(std::move(privacyNotice))
        , termsOfService(std::move(termsOfService)) {}
    // All three entries are required, even when the nested objects are empty. The id is stored
    // under "unique_id", and encode must keep using the same keys for a value to survive a round
    // trip.
    explicit User(const sys::Decoder& decoder)
        : id(decoder.decode<std::string>("unique_id"))
        , privacyNotice(decoder.decode<PrivacyNotice>("privacy_notice"))
        , termsOfService(decoder.decode<TermsOfService>("terms_of_service")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encode("unique_id", id);
        encoder.encode("privacy_notice", privacyNotice);
        encoder.encode("terms_of_service", termsOfService);
    }
    friend bool operator==(const User&, const User&) = default;
};

// Both flags start as false, but a decoded document must state both: a missing flag is an error
// and does not fall back to the default.
struct LegalNotifications {
    bool shouldNotifyPrivacyPolicy = false;
    bool shouldNotifyTermsOfService = false;

    LegalNotifications() = default;
    // Two adjacent bools are easy to swap without any compiler complaint: the privacy policy comes
    // first.
    LegalNotifications(bool privacyPolicy, bool termsOfService)
        : shouldNotifyPrivacyPolicy(privacyPolicy)
        , shouldNotifyTermsOfService(termsOfService) {}
    explicit LegalNotifications(const sys::Decoder& decoder)
        : shouldNotifyPrivacyPolicy(decoder.decode<bool>("to_notify_privacy_policy"))
        , shouldNotifyTermsOfService(decoder.decode<bool>("to_notify_terms_of_service")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encode("to_notify_privacy_policy", shouldNotifyPrivacyPolicy);
        encoder.encode("to_notify_terms_of_service", shouldNotifyTermsOfService);
    }
    friend bool operator==(const LegalNotifications&, const LegalNotifications&) = default;
};

} // namespace kestrin::KestrinModels
