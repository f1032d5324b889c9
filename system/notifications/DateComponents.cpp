/*
 * Converts dates to calendar fields and finds the next date that fits a set of them, using ICU's
 * Gregorian calendar. The search walks day by day: the date fields are compared first, and only on
 * a fitting day is the time of day looked for. ICU then turns the local day and time back into an
 * instant. Each call makes its own calendar, so no state is shared between calls.
 */
#include "system/notifications/DateComponents.hpp"

#include <cmath>
#include <memory>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace sys {
namespace {

// This is 2928 days, enough for the longest gap between leap days: from 29 February 2096 to 29
// February 2104 is 2921 days, because 2100 is no leap year.
constexpr int searchedDays = 8 * 366;

// The calendar takes ownership of the zone passed to it, which is why ICU's shared GMT zone is
// cloned for the fallback.
std::unique_ptr<icu::GregorianCalendar> calendarIn(const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar =
            std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
    }
    return calendar;
}

// ICU counts milliseconds since 1970, Date counts seconds.
UDate udate(Date date) {
    return date.timeIntervalSince1970() * 1000.0;
}

int field(icu::GregorianCalendar& calendar, UCalendarDateFields which) {
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

bool matches(const std::optional<int>& wanted, int value) {
    return !wanted || *wanted == value;
}

// The first second of the day at or after `from` (seconds since local midnight) that matches
// the time fields.
std::optional<int> firstMatchingSecond(const DateComponents& components, int from) {
    // Hours before `from` cannot match. With `from` = 36610 (10:10:10) and only minute 5 wanted,
    // hour 10 offers nothing late enough, and 11:05:00 gives 39900. A wanted value out of range,
    // such as minute 75, ends in nothing.
    for (int hour = from / 3600; hour < 24; ++hour) {
        if (!matches(components.hour, hour)) {
            continue;
        }
        for (int minute = 0; minute < 60; ++minute) {
            if (!matches(components.minute, minute)) {
                continue;
            }
            for (int second = 0; second < 60; ++second) {
                const int secondOfDay = hour * 3600 + minute * 60 + second;
                if (secondOfDay >= from && matches(components.second, second)) {
                    return secondOfDay;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

DateComponents dateComponents(Date date, const std::string& timeZone) {
    auto calendar = calendarIn(timeZone);
    UErrorCode status = U_ZERO_ERROR;
    // floor() rather than truncation keeps dates before 1970 right: -0.5 becomes -1, which is
    // 23:59:59 and not midnight. ICU months start at 0, hence the + 1 below.
    calendar->setTime(std::floor(date.timeIntervalSince1970()) * 1000.0, status);
    return DateComponents{field(*calendar, UCAL_YEAR),   field(*calendar, UCAL_MONTH) + 1,
                          field(*calendar, UCAL_DATE),   field(*calendar, UCAL_HOUR_OF_DAY),
                          field(*calendar, UCAL_MINUTE), field(*calendar, UCAL_SECOND)};
}

std::optional<Date> nextMatchingDate(const DateComponents& components, Date after,
                                     const std::string& timeZone) {
    auto calendar = calendarIn(timeZone);
    // The first candidate is the next whole second: 101 for both 100.0 and 100.7.
    Date start = Date::fromUnix(std::floor(after.timeIntervalSince1970()) + 1);
    const DateComponents now = dateComponents(start, timeZone);
    if (components.year && *components.year < *now.year) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(udate(start), status);
    int from = *now.hour * 3600 + *now.minute * 60 + *now.second;
    // A later year is entered directly at its first midnight, so the day limit counts from there
    // and a year far ahead can still be found.
    if (components.year && *components.year > *now.year) {
        calendar->set(*components.year, UCAL_JANUARY, 1, 0, 0, 0);
        from = 0;
    }
    // Only the first day is searched from `from`; every later day starts at midnight.
    for (int day = 0; day < searchedDays; ++day, from = 0) {
        const int year = field(*calendar, UCAL_YEAR);
        // Once the wanted year has passed, no later day can match.
        if (components.year && year > *components.year) {
            return std::nullopt;
        }
        const bool dayMatches = matches(components.year, year) &&
                                matches(components.month, field(*calendar, UCAL_MONTH) + 1) &&
                                matches(components.day, field(*calendar, UCAL_DATE));
        if (dayMatches) {
            if (const auto second = firstMatchingSecond(components, from)) {
                calendar->set(UCAL_HOUR_OF_DAY, *second / 3600);
                calendar->set(UCAL_MINUTE, *second / 60 % 60);
                calendar->set(UCAL_SECOND, *second % 60);
                calendar->set(UCAL_MILLISECOND, 0);
                status = U_ZERO_ERROR;
                const UDate found = calendar->getTime(status);
                // A candidate that does not lie after `after` is dropped and the search goes on
                // with the next day.
                if (U_SUCCESS(status) && found > udate(after)) {
                    return Date::fromUnix(found / 1000.0);
                }
            }
        }
        calendar->set(UCAL_HOUR_OF_DAY, 12); // midday never falls into a time change
        calendar->set(UCAL_MINUTE, 0);
        calendar->set(UCAL_SECOND, 0);
        status = U_ZERO_ERROR;
        calendar->add(UCAL_DATE, 1, status);
    }
    return std::nullopt;
}

} // namespace sys
