// Stands for the platform's time zone: its identifier, and its offset from GMT and daylight
// saving at a given date, from ICU's zone data.
#pragma once

#include "system/foundation/Date.hpp"

#include <string>

namespace sys {

struct TimeZone {
    // An Olson identifier such as "Europe/Berlin".
    std::string identifier;

    // The user's time zone: the setting VELMORA_TIME_ZONE, else the system's, else "GMT".
    static TimeZone current();

    int secondsFromGMT(Date date) const;
    // The zone's short name in US English ("PST", "GMT+2"); the identifier of an unknown zone
    // gives "GMT".
    std::string abbreviation() const;
    bool isDaylightSavingTime(Date date) const;
};

} // namespace sys
