// Time conveniences on seconds held as doubles: unit lengths, dates from Unix seconds, readable
// duration texts and the measurement of how long a block runs.
#pragma once

#include "system/foundation/Date.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamblin {

// A month counts as 30 days and a year as 365 days.
enum class TimeComponent { year, month, week, day, hour, minute, second };

double seconds(TimeComponent component);
// The value times the component's length: 2 hours is 7200.
double seconds(double value, TimeComponent of);

sys::Date dateSince1970(double seconds);

// "00:01:05" for 65 seconds; absent when the formatter gives nothing.
std::optional<std::string> positionalDuration(double seconds);
// Its components, split at ":".
std::vector<std::string> positionalDurationComponents(double seconds);
// Leading zero components dropped ("01:05"); "0" when every component is zero.
std::string compactDuration(double seconds);
std::vector<std::string> compactDurationComponents(double seconds);
// "1 hour, 2 minutes, 5 seconds" over all components.
std::string spelledDuration(double seconds);
// "1 minute, 5 seconds" over the compact components.
std::string compactSpelledDuration(double seconds);
// "1 min 5 secs" over the compact components.
std::string compactShortSpelledDuration(double seconds);
// The positional components without the hours: "01:05".
std::string minutesAndSecondsDuration(double seconds);

// The seconds the block took; an exception it throws passes on and no duration is given.
template <class Block>
double measureDuration(Block&& block) {
    const sys::Date start = sys::Date::now();
    std::forward<Block>(block)();
    return sys::Date::now().timeIntervalSince(start);
}

// The block's result together with the seconds it took.
template <class Block>
auto measureDurationWithResult(Block&& block) {
    const sys::Date start = sys::Date::now();
    auto result = std::forward<Block>(block)();
    return std::pair{std::move(result), sys::Date::now().timeIntervalSince(start)};
}

} // namespace tamblin
