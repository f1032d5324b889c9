// Stands for the platform's date-components formatter in the one configuration the system uses:
// positional style over hours, minutes and seconds, every unit padded to two digits ("00:01:05").
// The interval is rounded to the nearest whole second; a negative interval gets a leading "-".
#pragma once

#include <optional>
#include <string>

namespace sys {

// Absent for intervals that are not finite or too large to write.
std::optional<std::string> positionalDurationString(double interval);

} // namespace sys
