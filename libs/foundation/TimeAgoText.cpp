/*
 * Picks an English phrase for an elapsed time by testing rising limits, with counts rounded down
 * by integer division. The date form passes whole minutes on, and from sixty minutes the hours
 * form takes over and works out days, months and years itself. The remaining overloads serve
 * callers that already hold such counts.
 */
#include "libs/foundation/TimeAgoText.hpp"

#include <cmath>
#include <limits>

namespace tamblin {
namespace {

std::string ago(std::int64_t count, const char* unit) {
    return std::to_string(count) + " " + unit + " ago";
}

// Whole seconds, truncated toward zero; out-of-range intervals are held at the integer limits.
std::int64_t wholeSeconds(double interval) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(interval)) {
        return 0;
    }
    // As a double this rounds up to 2^63, the first value too large for the result, hence >=
    // below.
    constexpr double limit = 9223372036854775807.0;
    if (interval >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (interval <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(interval);
}

} // namespace

std::string timeAgoText(sys::Date date, sys::Date now) {
    const std::int64_t seconds = wholeSeconds(now.timeIntervalSince(date));
    if (seconds < 15) {
        return "just now";
    }
    if (seconds < 60) {
        return "a few secs ago";
    }
    // 90 seconds become 1 minute, "one min ago".
    return timeAgoText(Minutes{seconds / 60});
}

std::string timeAgoText(Minutes minutes) {
    const std::int64_t m = minutes.count;
    if (m == 1) {
        return "one min ago";
    }
    if (m <= 59) {
        return ago(m, "min");
    }
    return timeAgoText(Hours{m / 60});
}

std::string timeAgoText(Hours hours) {
    const std::int64_t h = hours.count;
    if (h == 1) {
        return "one hour ago";
    }
    if (h <= 23) {
        return ago(h, "hours");
    }
    if (h <= 47) {
        return "one day ago";
    }
    if (h <= 719) {
        return ago(h / 24, "days");
    }
    if (h <= 1439) {
        return "one month ago";
    }
    // 8639 / 720 is 11. From 8640 hours, or 360 days, the text is already "one year ago", so "12
    // months" never appears.
    if (h <= 8639) {
        return ago(h / 720, "months");
    }
    if (h <= 17519) {
        return "one year ago";
    }
    return ago(h / 8760, "years");
}

std::string timeAgoText(Days days) {
    const std::int64_t d = days.count;
    if (d == 1) {
        return "one day ago";
    }
    if (d <= 29) {
        return ago(d, "days");
    }
    if (d <= 59) {
        return "one month ago";
    }
    if (d <= 359) {
        return ago(d / 30, "months");
    }
    if (d <= 729) {
        return "one year ago";
    }
    return ago(d / 365, "years");
}

std::string timeAgoText(Months months, Days days) {
    if (months.count == 1) {
        return "one month ago";
    }
    if (days.count >= 365) {
        return days.count <= 729 ? "one year ago" : ago(days.count / 365, "years");
    }
    // Reached with fewer than 365 days, such as 12 months and 364 days.
    if (months.count == 12) {
        return "one year ago";
    }
    return ago(months.count, "months");
}

std::string timeAgoText(Years years) {
    return years.count == 1 ? "one year ago" : ago(years.count, "years");
}

} // namespace tamblin
