// Stands for the platform's calendar date components and the matching of dates against them, in
// the Gregorian calendar of a time zone.
#pragma once

#include "system/foundation/Date.hpp"

#include <optional>
#include <string>

namespace sys {

// Each absent field matches any value.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The year, month, day, hour, minute and second of the date (fractions dropped) in the time
// zone (an IANA name; unknown names count as UTC).
DateComponents dateComponents(Date date, const std::string& timeZone);

// The first whole second strictly after `after` whose fields match the components, searched
// within the next eight years; nothing when none does.
std::optional<Date> nextMatchingDate(const DateComponents& components, Date after,
                                     const std::string& timeZone);

} // namespace sys
