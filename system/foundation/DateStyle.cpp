/*
 * Writes a date in a locale's long style through an ICU format built at each call, and reads
 * internet date-times through one strict formatter that all callers share.
 */
#include "system/foundation/DateStyle.hpp"

#include "system/foundation/DateFormatter.hpp"

#include <memory>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

namespace sys {

std::string longDateString(Date date, const Locale& locale, const TimeZone& timeZone) {
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(
        icu::DateFormat::kLong, icu::Locale(locale.identifier.c_str())));
    if (!format) {
        return {};
    }
    // The format takes ownership of the zone, so nothing here deletes it.
    format->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.identifier)));
    icu::UnicodeString output;
    format->format(date.timeIntervalSince1970() * 1000.0, output);
    std::string text;
    return output.toUTF8String(text);
}

std::optional<Date> iso8601InternetDateTime(std::string_view text) {
    // Built on the first call, once even if threads race for it. XXXXX takes both "Z" and an
    // offset such as "+02:00".
    static const DateFormatter reader("yyyy-MM-dd'T'HH:mm:ssXXXXX", "en_US_POSIX", "UTC");
    return reader.date(text);
}

} // namespace sys
