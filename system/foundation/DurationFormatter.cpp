/*
 * Writes a length of time as hours, minutes and seconds, rounding its size first and adding the
 * sign afterwards.
 */
#include "system/foundation/DurationFormatter.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sys {

std::optional<std::string> positionalDurationString(double interval) {
    constexpr double largest = 1e15;
    // The limit also keeps llround within 64 bits.
    if (!std::isfinite(interval) || std::abs(interval) > largest) {
        return std::nullopt;
    }
    const auto total = static_cast<std::int64_t>(std::llround(std::abs(interval)));
    char text[64];
    // The sign starts at -0.5, the first value that rounds to a whole second, so -0.4 gives
    // "00:00:00". Hours do not wrap into days: 90061 gives "25:01:01".
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", interval <= -0.5 ? "-" : "",
                  static_cast<long long>(total / 3600), static_cast<long long>(total / 60 % 60),
                  static_cast<long long>(total % 60));
    return std::string(text);
}

} // namespace sys
