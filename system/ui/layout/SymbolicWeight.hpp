// A coefficient of the solver's objective: one number per constraint priority, compared
// priority by priority from the highest down (the symbolic weights of the Cassowary method).
// The tableau keeps one only for the symbols whose weight is not zero.
#pragma once

#include <vector>

namespace sys::ui::layout::detail {

class SymbolicWeight {
public:
    bool isZero() const { return levels_.empty(); }
    /// Whether the highest priority with a non-zero part is negative.
    bool isNegative() const { return !isZero() && levels_.front().value < 0.0; }

    /// Adds `value` at `priority`.
    void add(double priority, double value);
    /// `this += factor·other`.
    void addScaled(const SymbolicWeight& other, double factor);
    void clear() { levels_ = {}; }

    /// The sign of `a / aDivisor - b / bDivisor`, for positive divisors.
    static int compareRatios(const SymbolicWeight& a, double aDivisor, const SymbolicWeight& b,
                             double bDivisor);

private:
    struct Level {
        double priority;
        double value;
    };
    // Highest priority first, no value near zero.
    std::vector<Level> levels_;
};

} // namespace sys::ui::layout::detail
