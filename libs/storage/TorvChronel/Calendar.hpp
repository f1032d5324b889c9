// The calendar that moments are interpreted with: the Gregorian calendar in a time zone.
#pragma once

#include <string>

namespace torvchronel {

struct Calendar {
    std::string identifier = "gregorian";
    // An IANA time-zone name such as "Europe/Paris".
    std::string timeZone = "UTC";

    // The user's calendar now: the Gregorian calendar in the time zone of the setting TZ (UTC
    // when unset), read on every call so that a change shows at once.
    static Calendar current();

    friend bool operator==(const Calendar&, const Calendar&) = default;
};

} // namespace torvchronel
