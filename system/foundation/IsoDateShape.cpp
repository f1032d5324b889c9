/*
 * Converts between ISO 8601 text and Date by integer arithmetic on days and seconds. Parsing reads
 * fixed character positions, checks them, turns the date into a day count and subtracts the zone
 * offset; formatting goes back from milliseconds to days to a civil date, written in UTC. Parsing
 * can fail in two ways: rejected is final, while undecided leaves the text to ICU. The two
 * day-count functions must stay exact inverses of each other.
 */
#include "system/foundation/IsoDateShape.hpp"

#include <cmath>
#include <cstdint>

namespace sys::isoDate {
namespace {

// The Gregorian calendar began during 1582, so 1583 is the first year it covers whole.
constexpr int firstGregorianYear = 1583;
constexpr int lastYear = 9999;
constexpr std::int64_t secondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (after H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Counts years from March, so that a leap day falls at the end of its year; 1970-01-01 becomes
    // day 306 of year 1969.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // With months counted from March = 0, (153 * m + 2) / 5 is the number of days before month m:
    // 0, 31, 61 and so on.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Writes `value` as `count` decimal digits, with leading zeros, from `at` on.
void writeDigits(char* at, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Inverse of daysFromCivil: day 0 becomes 719468, which is era 4, day 135080, then year 369 of the
// era, day 306, and so 1970-01-01.
Civil civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on the era's final
    // day: (146096 - 100 + 4 - 1) / 365 gives 399, but without the - 1 it would give 400.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

unsigned daysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads count ASCII digits at position; -1 when any is not a digit.
int digits(std::string_view text, std::size_t position, std::size_t count) {
    if (position + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool literal(std::string_view text, std::size_t position, char expected) {
    return position < text.size() && text[position] == expected;
}

// The zone at the end of the text in seconds east of UTC: "Z", "+HHMM" or "+HH:MM".
std::optional<int> zoneOffset(std::string_view zone) {
    if (zone == "Z") {
        return 0;
    }
    if (zone.size() != 5 && zone.size() != 6) {
        return std::nullopt;
    }
    if (zone[0] != '+' && zone[0] != '-') {
        return std::nullopt;
    }
    const int hours = digits(zone, 1, 2);
    const std::size_t minutesAt = zone.size() == 6 ? 4 : 3;
    if (zone.size() == 6 && zone[3] != ':') {
        return std::nullopt;
    }
    const int minutes = digits(zone, minutesAt, 2);
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) {
        return std::nullopt;
    }
    // "+05:30" gives 5 * 3600 + 30 * 60 = 19800.
    const int offset = hours * 3600 + minutes * 60;
    return zone[0] == '-' ? -offset : offset;
}

} // namespace

std::optional<Shape> shapeOf(std::string_view pattern) {
    if (pattern == "yyyy-MM-dd'T'HH:mm:ssZ") {
        return Shape::seconds;
    }
    if (pattern == "yyyy-MM-dd'T'HH:mm:ss.SSSZ") {
        return Shape::milliseconds;
    }
    return std::nullopt;
}

Parse parse(std::string_view text, Shape shape) {
    // Both patterns hold the literals "T" and ":", which a strict parse must meet.
    if (text.find(':') == std::string_view::npos ||
        text.find_first_of("Tt") == std::string_view::npos) {
        return {Parse::Outcome::rejected, {}};
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // A field that is cut short or not numeric reads as -1 and fails here. The month must be
    // tested before daysInMonth, which indexes its table with month - 1. Hour 24 or second 60 ends
    // as undecided, not rejected.
    if (year < firstGregorianYear || year > lastYear || month < 1 || month > 12 || day < 1 ||
        static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        !literal(text, 4, '-') || !literal(text, 7, '-') || !literal(text, 10, 'T') ||
        !literal(text, 13, ':') || !literal(text, 16, ':')) {
        return {};
    }
    const bool hasFraction = literal(text, 19, '.');
    const int milliseconds = hasFraction ? digits(text, 20, 3) : 0;
    if (milliseconds < 0) {
        return {};
    }
    // The checks above prove at least 19 characters, or 23 with a fraction, so substr cannot
    // throw. A fourth fraction digit would land in the zone and leave the text undecided.
    const auto offset = zoneOffset(text.substr(hasFraction ? 23 : 19));
    if (!offset) {
        return {};
    }
    // Tested last, so that a text is rejected for having or lacking milliseconds only when all
    // else in it is valid.
    if (hasFraction != (shape == Shape::milliseconds)) {
        return {Parse::Outcome::rejected, {}};
    }
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Local time east of UTC is ahead, so the offset is subtracted: 12:00:00+0530 is 06:30:00 UTC.
    const std::int64_t unixSeconds =
        days * secondsPerDay + hour * 3600 + minute * 60 + second - *offset;
    // Computed as the ICU road computes it: milliseconds since 1970, then seconds.
    const std::int64_t unixMilliseconds = unixSeconds * 1000 + milliseconds;
    return {Parse::Outcome::parsed, Date::fromUnix(static_cast<double>(unixMilliseconds) / 1000.0)};
}

std::optional<std::string> format(Date date, Shape shape) {
    const double milliseconds = std::floor(date.timeIntervalSince1970() * 1000.0);
    constexpr double lowest = -12'212'553'600'000.0;  // 1583-01-01 from 1970-01-01, in ms
    constexpr double highest = 253'402'300'800'000.0; // 10000-01-01 from 1970-01-01, in ms
    // Written as a negated range so that NaN, which fails both comparisons, is refused before the
    // cast to an integer.
    if (!(milliseconds >= lowest && milliseconds < highest)) {
        return std::nullopt;
    }
    const auto totalMilliseconds = static_cast<std::int64_t>(milliseconds);
    std::int64_t seconds = totalMilliseconds / 1000;
    std::int64_t millis = totalMilliseconds % 1000;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
    // millisecond -1, corrected to second -1 and millisecond 999. The day step below does the
    // same, giving day -1, second 86399: 1969-12-31T23:59:59.999.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::int64_t days = seconds / secondsPerDay;
    std::int64_t secondOfDay = seconds % secondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += secondsPerDay;
        days -= 1;
    }
    const Civil civil = civilFromDays(days);
    // "yyyy-MM-ddTHH:mm:ss+0000", with ".SSS" before the zone for milliseconds; the year has
    // four digits in the range above.
    std::string text =
        shape == Shape::seconds ? "0000-00-00T00:00:00+0000" : "0000-00-00T00:00:00.000+0000";
    writeDigits(&text[0], static_cast<unsigned>(civil.year), 4);
    writeDigits(&text[5], civil.month, 2);
    writeDigits(&text[8], civil.day, 2);
    writeDigits(&text[11], static_cast<unsigned>(secondOfDay / 3600), 2);
    writeDigits(&text[14], static_cast<unsigned>(secondOfDay / 60 % 60), 2);
    writeDigits(&text[17], static_cast<unsigned>(secondOfDay % 60), 2);
    if (shape == Shape::milliseconds) {
        writeDigits(&text[20], static_cast<unsigned>(millis), 3);
    }
    return text;
}

} // namespace sys::isoDate
