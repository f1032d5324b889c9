// A calendar date and time as seven integers (year, month, day, hour, minute, second,
// nanosecond) in the device's current time zone: the date form of the bridge's JSON values.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace wirelet {

struct WireletDate {
    std::int64_t year = -1;
    std::int64_t month = -1;
    std::int64_t day = -1;
    std::int64_t hour = -1;
    std::int64_t minute = -1;
    std::int64_t second = -1;
    std::int64_t nanosecond = -1;

    WireletDate() = default;
    WireletDate(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                std::int64_t minute, std::int64_t second, std::int64_t nanosecond)
        : year(year)
        , month(month)
        , day(day)
        , hour(hour)
        , minute(minute)
        , second(second)
        , nanosecond(nanosecond) {}
    // The date's components in the current time zone; all seven -1 for a date that has none
    // (not a finite number, or outside the years 1 to 9999).
    explicit WireletDate(sys::Date date);

    // The date the components make in the current time zone; none when a component is outside
    // its range (month 1-12, a day of that month, hour 0-23, minute and second 0-59, nanosecond
    // below one second, year 1-9999).
    std::optional<sys::Date> date() const;
    // "Invalid Date" without a date, else "yyyy-MM-ddTHHmmss.SSS" in UTC.
    std::string description() const;

    // An object with the seven integer members, all required.
    explicit WireletDate(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const WireletDate&, const WireletDate&) = default;
};

} // namespace wirelet
