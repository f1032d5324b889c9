/*
 * Turns seconds into readable texts, all derived from the platform's positional text. That text is
 * split at its colons, the compact forms drop the leading zero components, and the parts are then
 * joined again or written out with unit names matched from the end. The unit lengths and the date
 * conversion stand apart from this path.
 */
#include "libs/foundation/DurationHelpers.hpp"

#include "system/foundation/DurationFormatter.hpp"
#include "system/runtime/Fatal.hpp"

#include <array>
#include <charconv>
#include <cstdint>

namespace tamblin {
namespace {

// The result has at least one part: an empty text gives one empty part, and a trailing colon gives
// an empty last part.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found = text.find(':'); found != std::string::npos;
         found = text.find(':', start)) {
        parts.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : separator) + parts[i];
    }
    return text;
}

// An optional "+" or "-" followed by decimal digits, within 64 bits.
std::optional<std::int64_t> integerValue(const std::string& text) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative)) {
        digits.remove_prefix(1);
    }
    // A second sign is refused here because from_chars accepts a minus itself: "--5" would
    // otherwise be read as -5 and negated to 5.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is not a digit, so comparing the end refuses
    // texts such as "5a"; the error covers numbers that are too large.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

using UnitNames = std::array<const char*, 3>;
constexpr UnitNames longNames{"second", "minute", "hour"};
constexpr UnitNames shortNames{"sec", "min", "h"};

// Smallest unit last: the k-th component from the end gets unit name k.
std::string writtenOut(const std::vector<std::string>& components, const UnitNames& names,
                       const std::string& separator) {
    // The name tables hold three entries, so a fourth component would read past their end.
    if (components.size() > names.size()) {
        sys::fatal("A duration has at most hours, minutes and seconds");
    }
    std::vector<std::string> pieces(components.size());
    // Counting from the end pairs short lists correctly: for "01:05", k = 0 gives 5 with the
    // seconds name and k = 1 gives 1 with the minutes name.
    for (std::size_t k = 0; k < components.size(); ++k) {
        const std::string& component = components[components.size() - 1 - k];
        // A component that is not a number counts as 0, so an absent duration is spelled "0
        // seconds".
        const std::int64_t value = integerValue(component).value_or(0);
        const bool one = integerValue(component) == 1;
        // Writing to the mirrored index puts the largest unit first again.
        pieces[components.size() - 1 - k] =
            std::to_string(value) + " " + names[k] + (one ? "" : "s");
    }
    return joined(pieces, separator);
}

} // namespace

double seconds(TimeComponent component) {
    constexpr double minute = 60;
    constexpr double hour = 60 * minute;
    constexpr double day = 24 * hour;
    switch (component) {
    case TimeComponent::year:
        return 365 * day;
    case TimeComponent::month:
        return 30 * day;
    case TimeComponent::week:
        return 7 * day;
    case TimeComponent::day:
        return day;
    case TimeComponent::hour:
        return hour;
    case TimeComponent::minute:
        return minute;
    case TimeComponent::second:
        return 1;
    }
    return 1;
}

double seconds(double value, TimeComponent of) {
    return value * seconds(of);
}

sys::Date dateSince1970(double seconds) {
    return sys::Date::fromUnix(seconds);
}

std::optional<std::string> positionalDuration(double seconds) {
    return sys::positionalDurationString(seconds);
}

std::vector<std::string> positionalDurationComponents(double seconds) {
    return split(positionalDuration(seconds).value_or(""));
}

std::string compactDuration(double seconds) {
    std::vector<std::string> components = positionalDurationComponents(seconds);
    std::size_t dropped = 0;
    // Only zeros before the first other component go: "00:10:00" becomes "10:00", and "01:00:05"
    // stays whole.
    while (dropped < components.size()) {
        const std::string& first = components[dropped];
        // An empty or unreadable component also ends the loop, the fallback 1 standing for "not
        // zero". An absent duration therefore gives an empty text here, not "0".
        if (first.empty() || integerValue(first).value_or(1) != 0) {
            break;
        }
        ++dropped;
    }
    // Every component was zero. Answering "0" leaves one component for the spelled forms, which
    // then read "0 seconds" or "0 secs".
    if (dropped == components.size()) {
        return "0";
    }
    return joined(
        std::vector<std::string>(components.begin() + static_cast<long>(dropped), components.end()),
        ":");
}

std::vector<std::string> compactDurationComponents(double seconds) {
    return split(compactDuration(seconds));
}

std::string spelledDuration(double seconds) {
    return writtenOut(positionalDurationComponents(seconds), longNames, ", ");
}

std::string compactSpelledDuration(double seconds) {
    return writtenOut(compactDurationComponents(seconds), longNames, ", ");
}

std::string compactShortSpelledDuration(double seconds) {
    return writtenOut(compactDurationComponents(seconds), shortNames, " ");
}

std::string minutesAndSecondsDuration(double seconds) {
    const std::vector<std::string> components = positionalDurationComponents(seconds);
    // Skipping one component is valid because split gives at least one; an absent duration leaves
    // an empty text. The hours are lost, not carried over: "01:00:05" becomes "00:05".
    return joined(std::vector<std::string>(components.begin() + 1, components.end()), ":");
}

} // namespace tamblin
