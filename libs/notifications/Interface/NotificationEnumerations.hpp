// The permission options, the permission status and the foreground presentation options, each
// coded as its case name.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/TypeName.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace torvusernotifications {

enum class AuthorizationOption {
    badge,
    sound,
    alert,
    criticalAlert,
    providesAppNotificationSettings,
    provisional,
};
inline constexpr std::array allAuthorizationOptions{
    AuthorizationOption::badge,
    AuthorizationOption::sound,
    AuthorizationOption::alert,
    AuthorizationOption::criticalAlert,
    AuthorizationOption::providesAppNotificationSettings,
    AuthorizationOption::provisional};

enum class AuthorizationStatus { notDetermined, denied, authorized, provisional };
inline constexpr std::array allAuthorizationStatuses{
    AuthorizationStatus::notDetermined, AuthorizationStatus::denied,
    AuthorizationStatus::authorized, AuthorizationStatus::provisional};

// `list` and `banner` exist from system 14.0 on.
enum class PresentationOption { badge, sound, alert, list, banner };

std::string_view rawValue(AuthorizationOption option);
std::string_view rawValue(AuthorizationStatus status);
std::string_view rawValue(PresentationOption option);

// The case whose raw value is exactly the text; none for any other text (and, for "list" and
// "banner", on a system older than 14.0).
std::optional<AuthorizationOption> authorizationOptionFromRawValue(std::string_view text);
std::optional<AuthorizationStatus> authorizationStatusFromRawValue(std::string_view text);
std::optional<PresentationOption> presentationOptionFromRawValue(std::string_view text);

// The coded form of an enumeration: its raw text. Decoding a text that names no case (or a value
// that is no text) fails with a decoding error.
template <class Enumeration>
struct RawCoded {
    Enumeration value;

    RawCoded(Enumeration value)
        : value(value) {}
    explicit RawCoded(const sys::Decoder& decoder)
        : value(decodeCase(decoder)) {}
    void encode(sys::Encoder& encoder) const { encoder.encode(std::string(rawValue(value))); }

private:
    static Enumeration decodeCase(const sys::Decoder& decoder) {
        const auto text = decoder.decode<std::string>();
        std::optional<Enumeration> found;
        if constexpr (std::is_same_v<Enumeration, AuthorizationOption>) {
            found = authorizationOptionFromRawValue(text);
        } else if constexpr (std::is_same_v<Enumeration, AuthorizationStatus>) {
            found = authorizationStatusFromRawValue(text);
        } else {
            found = presentationOptionFromRawValue(text);
        }
        if (!found) {
            throw decoder.dataCorrupted("Cannot initialize " +
                                        sys::unqualifiedTypeName<Enumeration>() +
                                        " from invalid String value " + text);
        }
        return *found;
    }
};

} // namespace torvusernotifications
