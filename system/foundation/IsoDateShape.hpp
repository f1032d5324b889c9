// The fast road of the date formatter for the ISO 8601 patterns "yyyy-MM-dd'T'HH:mm:ssZ" and
// "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in UTC: fully valid texts in the Gregorian years 1583 to 9999 are
// read and written directly, with the results the ICU formatter gives; anything else is left to
// ICU.
#pragma once

#include "system/foundation/Date.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace sys::isoDate {

enum class Shape { seconds, milliseconds };

// The shape a pattern has, if it is one of the two.
std::optional<Shape> shapeOf(std::string_view pattern);

struct Parse {
    enum class Outcome { parsed, rejected, undecided };
    Outcome outcome = Outcome::undecided;
    Date date;
};

// Parsed or rejected only where ICU's strict parse certainly gives the same; undecided otherwise.
Parse parse(std::string_view text, Shape shape);

// Absent outside the years the fast road covers.
std::optional<std::string> format(Date date, Shape shape);

} // namespace sys::isoDate
