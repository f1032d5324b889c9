// Integer and comparable ranges of the five kinds the helpers take: a..<b, a...b, a..., ...b
// and ..<b. The closed and one-sided ranges also clamp values into themselves.
#pragma once

#include <concepts>

namespace tamblin {

// lower..<upper
template <std::totally_ordered T>
struct Range {
    T lower;
    T upper;
};

// ..<upper
template <std::totally_ordered T>
struct PartialRangeUpTo {
    T upper;
};

// lower...upper. A value that compares neither greater nor less (NaN) comes back unchanged.
template <std::totally_ordered T>
struct ClosedRange {
    using Bound = T;
    T lower;
    T upper;
    T clamp(T value) const {
        if (value > upper) {
            return upper;
        }
        if (value < lower) {
            return lower;
        }
        return value;
    }
};

// ...upper
template <std::totally_ordered T>
struct PartialRangeThrough {
    using Bound = T;
    T upper;
    T clamp(T value) const { return value > upper ? upper : value; }
};

// lower...
template <std::totally_ordered T>
struct PartialRangeFrom {
    using Bound = T;
    T lower;
    T clamp(T value) const { return value < lower ? lower : value; }
};

} // namespace tamblin
