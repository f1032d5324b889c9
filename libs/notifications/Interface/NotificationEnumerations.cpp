/*
 * Translates the notification enumerations to their texts and back. The rawValue switches hold the
 * only spelling of each name, and the parsers search a list of cases for the one whose rawValue
 * equals the text. A new case therefore needs both a switch label and an entry in the matching
 * list, or it will encode but not decode. Presentation options also pass a system version check on
 * the way in.
 */
#include "libs/notifications/Interface/NotificationEnumerations.hpp"

#include "system/foundation/OperatingSystemVersion.hpp"

namespace torvusernotifications {
namespace {

// The match is exact and case-sensitive: "denied" finds its case, "Denied" finds nothing.
template <class Enumeration, std::size_t count>
std::optional<Enumeration> caseNamed(std::string_view text,
                                     const std::array<Enumeration, count>& cases) {
    for (const Enumeration candidate : cases) {
        if (rawValue(candidate) == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view rawValue(AuthorizationOption option) {
    switch (option) {
    case AuthorizationOption::badge:
        return "badge";
    case AuthorizationOption::sound:
        return "sound";
    case AuthorizationOption::alert:
        return "alert";
    case AuthorizationOption::criticalAlert:
        return "criticalAlert";
    case AuthorizationOption::providesAppNotificationSettings:
        return "providesAppNotificationSettings";
    case AuthorizationOption::provisional:
        return "provisional";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. The empty text
    // matches no case, so it does not parse back.
    return "";
}

std::string_view rawValue(AuthorizationStatus status) {
    switch (status) {
    case AuthorizationStatus::notDetermined:
        return "notDetermined";
    case AuthorizationStatus::denied:
        return "denied";
    case AuthorizationStatus::authorized:
        return "authorized";
    case AuthorizationStatus::provisional:
        return "provisional";
    }
    return "";
}

std::string_view rawValue(PresentationOption option) {
    switch (option) {
    case PresentationOption::badge:
        return "badge";
    case PresentationOption::sound:
        return "sound";
    case PresentationOption::alert:
        return "alert";
    case PresentationOption::list:
        return "list";
    case PresentationOption::banner:
        return "banner";
    }
    return "";
}

std::optional<AuthorizationOption> authorizationOptionFromRawValue(std::string_view text) {
    return caseNamed(text, allAuthorizationOptions);
}

std::optional<AuthorizationStatus> authorizationStatusFromRawValue(std::string_view text) {
    return caseNamed(text, allAuthorizationStatuses);
}

std::optional<PresentationOption> presentationOptionFromRawValue(std::string_view text) {
    // This enumeration has no shared list in the header, so a new case must be added here too.
    constexpr std::array cases{PresentationOption::badge, PresentationOption::sound,
                               PresentationOption::alert, PresentationOption::list,
                               PresentationOption::banner};
    const auto found = caseNamed(text, cases);
    // An empty optional equals neither case, so unknown text skips the version check and is
    // returned as none below.
    const bool needsFourteen =
        found == PresentationOption::list || found == PresentationOption::banner;
    // On 13.7 "banner" gives none, on 14.0 it gives the case. rawValue has no such check, so
    // encoding works on older systems as well.
    if (needsFourteen && !sys::isOperatingSystemAtLeast(14)) {
        return std::nullopt;
    }
    return found;
}

} // namespace torvusernotifications
