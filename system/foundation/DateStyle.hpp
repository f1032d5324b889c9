// Stands for the platform's date formatter set to a date style (no time part) and for its
// ISO 8601 date formatter with the default options (internet date and time: "2024-05-01T10:00:00Z"
// or with an offset "+02:00"), both over ICU.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/TimeZone.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// The date in the locale's long style ("May 1, 2024" in en_US, "1. Mai 2024" in de_DE), in the
// given time zone.
std::string longDateString(Date date, const Locale& locale, const TimeZone& timeZone);

// Reads an ISO 8601 internet date and time; nothing for any other text. Safe from any thread.
std::optional<Date> iso8601InternetDateTime(std::string_view text);

} // namespace sys
