// Rounding to a multiple and to integers, and numeric views of truth values.
#pragma once

#include "system/foundation/RoundingRule.hpp"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace tamblin {

// (value / step) rounded with the rule, times step: 7.3 to a multiple of 0.5 gives 7.5.
template <std::floating_point F>
F rounded(F value, F step, sys::RoundingRule rule) {
    return static_cast<F>(sys::rounded(static_cast<double>(value / step), rule)) * step;
}

// The rounded value must be finite and within the signed 64-bit range.
template <std::floating_point F>
std::int64_t roundedToInt(F value, sys::RoundingRule rule) {
    return static_cast<std::int64_t>(sys::rounded(static_cast<double>(value), rule));
}

// An integer rounded to a multiple of a non-zero step through floating point; the result is
// converted to an integer to nearest or away from zero.
template <std::integral I>
std::int64_t rounded(I value, I step, sys::RoundingRule rule) {
    const double result = rounded(static_cast<double>(value), static_cast<double>(step), rule);
    return roundedToInt(result, sys::RoundingRule::toNearestOrAwayFromZero);
}

namespace detail {
// Integers are compared in 128 bits, where the difference of two 64-bit values and the negated
// tolerance cannot overflow; floating-point numbers as they are.
template <class Number>
auto widened(Number value) {
    if constexpr (std::is_integral_v<Number>) {
        static_assert(sizeof(Number) <= sizeof(std::int64_t));
        return static_cast<__int128>(value);
    } else {
        return value;
    }
}
} // namespace detail

// Comparisons with a tolerance, over the difference value − other: within the tolerance
// (inclusive; a negative tolerance is never met), below it, above it.
template <class Number>
bool isApproximatelyEqual(Number value, Number other, Number tolerance) {
    const auto difference = detail::widened(value) - detail::widened(other);
    return (difference < 0 ? -difference : difference) <= detail::widened(tolerance);
}
template <class Number>
bool isLess(Number value, Number other, Number tolerance) {
    return detail::widened(value) - detail::widened(other) < -detail::widened(tolerance);
}
template <class Number>
bool isGreater(Number value, Number other, Number tolerance) {
    return detail::widened(value) - detail::widened(other) > detail::widened(tolerance);
}

inline bool negated(bool value) {
    return !value;
}
inline double numericValue(bool value) {
    return value ? 1.0 : 0.0;
}

} // namespace tamblin
