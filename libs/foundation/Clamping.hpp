// Keeping a comparable value within an interval: closed ranges and ranges open on one side.
#pragma once

#include "libs/foundation/Ranges.hpp"

#include <concepts>

namespace tamblin {

// An interval that answers the nearest bound inside it for any value.
template <class Interval>
concept ClampingInterval = requires(const Interval& interval, typename Interval::Bound value) {
    { interval.clamp(value) } -> std::same_as<typename Interval::Bound>;
};

template <ClampingInterval Interval>
typename Interval::Bound clamped(typename Interval::Bound value, const Interval& interval) {
    return interval.clamp(value);
}

template <ClampingInterval Interval>
void clamp(typename Interval::Bound& value, const Interval& interval) {
    value = interval.clamp(value);
}

// min must not be greater than max.
template <std::totally_ordered T>
T clamped(T value, T min, T max) {
    return ClosedRange<T>{min, max}.clamp(value);
}

template <std::totally_ordered T>
T clampedMin(T value, T min) {
    return PartialRangeFrom<T>{min}.clamp(value);
}

template <std::totally_ordered T>
T clampedMax(T value, T max) {
    return PartialRangeThrough<T>{max}.clamp(value);
}

// The free form: the value taken as an argument, not changed in place.
template <std::totally_ordered T>
T clamp(T value, T min, T max) {
    return clamped(value, min, max);
}

} // namespace tamblin
