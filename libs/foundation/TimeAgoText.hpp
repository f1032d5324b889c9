// Relative-time texts in English ("just now", "5 min ago", "one year ago"). A month counts as 30
// days and a year as 365 days.
#pragma once

#include "system/foundation/Date.hpp"

#include <cstdint>
#include <string>

namespace tamblin {

struct Minutes {
    std::int64_t count;
};
struct Hours {
    std::int64_t count;
};
struct Days {
    std::int64_t count;
};
struct Months {
    std::int64_t count;
};
struct Years {
    std::int64_t count;
};

// The text for the time from the date to now (dates in the future read "just now").
std::string timeAgoText(sys::Date date, sys::Date now = sys::Date::now());

std::string timeAgoText(Minutes minutes);
std::string timeAgoText(Hours hours);
std::string timeAgoText(Days days);
std::string timeAgoText(Months months, Days days);
std::string timeAgoText(Years years);

} // namespace tamblin
