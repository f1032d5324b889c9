/*
 * Converts between a moment and its seven calendar components in the current time zone. Two
 * helpers that know only UTC do the arithmetic: one turns components into seconds since 1970, the
 * other splits such seconds into components, and the callers add or subtract the zone's offset
 * around them. Ranges are checked during conversion, not when components are stored or decoded, so
 * an object can hold values that make no date.
 */
#include "libs/webapp/Implementation/Events/WireletDate.hpp"

#include "system/foundation/TimeZone.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace wirelet {
namespace {

namespace chrono = std::chrono;

constexpr double secondsPerDay = 86400;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

// Seconds since 1970 of a civil time read as UTC.
std::optional<double> civilSeconds(const WireletDate& d) {
    if (!inRange(d.year, 1, 9999) || !inRange(d.month, 1, 12) || !inRange(d.hour, 0, 23) ||
        !inRange(d.minute, 0, 59) || !inRange(d.second, 0, 59) ||
        !inRange(d.nanosecond, 0, nanosecondsPerSecond - 1)) {
        return std::nullopt;
    }
    // A day outside 1 to 31 becomes 0, which ok() rejects; cast directly, a large value could wrap
    // into a valid day. ok() also refuses days the month lacks, such as 29 February 2023.
    const chrono::year_month_day ymd{
        chrono::year(static_cast<int>(d.year)), chrono::month(static_cast<unsigned>(d.month)),
        chrono::day(static_cast<unsigned>(inRange(d.day, 1, 31) ? d.day : 0))};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    const auto days = chrono::sys_days(ymd).time_since_epoch().count();
    return static_cast<double>(days) * secondsPerDay + static_cast<double>(d.hour * 3600) +
           static_cast<double>(d.minute * 60) + static_cast<double>(d.second) +
           static_cast<double>(d.nanosecond) / nanosecondsPerSecond;
}

struct Civil {
    chrono::year_month_day ymd;
    std::int64_t secondOfDay;
    std::int64_t nanosecond;
};

std::optional<Civil> civilOf(double unixSeconds) {
    if (!std::isfinite(unixSeconds)) {
        return std::nullopt;
    }
    // Rounding down keeps the time of day from going negative before 1970: -1 gives day -1 and
    // 86399 seconds within it, so 1969-12-31 23:59:59.
    const double days = std::floor(unixSeconds / secondsPerDay);
    const double within = unixSeconds - days * secondsPerDay;
    const chrono::year_month_day ymd{chrono::sys_days(chrono::days(static_cast<int>(days)))};
    if (!ymd.ok() || static_cast<int>(ymd.year()) < 1 || static_cast<int>(ymd.year()) > 9999) {
        return std::nullopt;
    }
    auto whole = static_cast<std::int64_t>(std::floor(within));
    auto nanos = static_cast<std::int64_t>(std::llround((within - std::floor(within)) * 1e9));
    // A fraction such as 0.9999999999 rounds up to a full second; capping it keeps the nanosecond
    // in range without a carry into the seconds.
    if (nanos >= nanosecondsPerSecond) {
        nanos = nanosecondsPerSecond - 1;
    }
    return Civil{ymd, whole, nanos};
}

} // namespace

WireletDate::WireletDate(sys::Date date) {
    const double unix = date.timeIntervalSince1970();
    // Returning early leaves all seven at -1. The bound, some 31,700 years either side of 1970,
    // keeps the day count, at most about 11.6 million, within int.
    if (!std::isfinite(unix) || std::abs(unix) > 1e12) {
        return;
    }
    const auto offset = sys::TimeZone::current().secondsFromGMT(date);
    const auto civil = civilOf(unix + offset);
    if (!civil) {
        return;
    }
    year = static_cast<int>(civil->ymd.year());
    month = static_cast<unsigned>(civil->ymd.month());
    day = static_cast<unsigned>(civil->ymd.day());
    hour = civil->secondOfDay / 3600;
    minute = civil->secondOfDay % 3600 / 60;
    second = civil->secondOfDay % 60;
    nanosecond = civil->nanosecond;
}

std::optional<sys::Date> WireletDate::date() const {
    const auto local = civilSeconds(*this);
    if (!local) {
        return std::nullopt;
    }
    // The offset at the moment itself: take it at the local time read as UTC, then again at the
    // moment that gives, so a moment beside a change of offset lands right.
    const auto zone = sys::TimeZone::current();
    const auto first = zone.secondsFromGMT(sys::Date::fromUnix(*local));
    const auto offset = zone.secondsFromGMT(sys::Date::fromUnix(*local - first));
    // In a zone that moves from +3600 to +7200 at moment T, local T+1800 first gives 7200; T-5400
    // then gives 3600, and the result is T-1800.
    return sys::Date::fromUnix(*local - offset);
}

std::string WireletDate::description() const {
    const auto moment = date();
    if (!moment) {
        return "Invalid Date";
    }
    // No offset is added, so the text is in UTC: 14:07:09.25 on 5 March 2024 at +3600 reads
    // "2024-03-05T130709.250". Digits beyond the millisecond are cut, not rounded.
    const auto civil = civilOf(moment->timeIntervalSince1970());
    if (!civil) {
        return "Invalid Date";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld%02lld%02lld.%03lld",
                  static_cast<int>(civil->ymd.year()), static_cast<unsigned>(civil->ymd.month()),
                  static_cast<unsigned>(civil->ymd.day()),
                  static_cast<long long>(civil->secondOfDay / 3600),
                  static_cast<long long>(civil->secondOfDay % 3600 / 60),
                  static_cast<long long>(civil->secondOfDay % 60),
                  static_cast<long long>(civil->nanosecond / 1'000'000));
    return text;
}

WireletDate::WireletDate(const sys::Decoder& decoder)
    : year(decoder.decode<std::int64_t>("year"))
    , month(decoder.decode<std::int64_t>("month"))
    , day(decoder.decode<std::int64_t>("day"))
    , hour(decoder.decode<std::int64_t>("hour"))
    , minute(decoder.decode<std::int64_t>("minute"))
    , second(decoder.decode<std::int64_t>("second"))
    , nanosecond(decoder.decode<std::int64_t>("nanosecond")) {}

// Components of -1 are written like others, so an object without a date can be encoded too.
void WireletDate::encode(sys::Encoder& encoder) const {
    encoder.encode("day", day);
    encoder.encode("hour", hour);
    encoder.encode("minute", minute);
    encoder.encode("month", month);
    encoder.encode("nanosecond", nanosecond);
    encoder.encode("second", second);
    encoder.encode("year", year);
}

} // namespace wirelet
