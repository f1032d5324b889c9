// Stands for the platform's floating-point rounding rules and rounding to a whole number.
#pragma once

#include <cmath>

namespace sys {

// Offers a choice of how a double becomes a whole number, which rounded maps onto the standard
// library's functions; only rounding ties to even needs arithmetic of its own.
enum class RoundingRule {
    toNearestOrAwayFromZero,
    toNearestOrEven,
    up,
    down,
    towardZero,
    awayFromZero,
};

inline double rounded(double value, RoundingRule rule) {
    switch (rule) {
    case RoundingRule::toNearestOrAwayFromZero:
        return std::round(value);
    case RoundingRule::toNearestOrEven:
        // Only exact halves need care: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
        // round(1.75) = 4.
        if (std::abs(value - std::trunc(value)) == 0.5) {
            return 2.0 * std::round(value / 2.0);
        }
        return std::round(value);
    case RoundingRule::up:
        return std::ceil(value);
    case RoundingRule::down:
        return std::floor(value);
    case RoundingRule::towardZero:
        return std::trunc(value);
    case RoundingRule::awayFromZero:
        // Away from zero is down for negatives, so -1.2 gives -2, and up for the rest, so 1.2
        // gives 2.
        return value < 0 ? std::floor(value) : std::ceil(value);
    }
    return value;
}

} // namespace sys
