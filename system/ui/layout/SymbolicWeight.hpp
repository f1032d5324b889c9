// A coefficient of the solver's objective: one number per constraint priority, compared
// priority by priority from the highest down (the symbolic weights of the Cassowary method).
#pragma once

#include <vector>

namespace sys::ui::layout::detail {

class SymbolicWeight {
public:
    bool isZero() const { return levels_.empty(); }
    /// Whether the highest priority with a non-zero part is negative.
    bool isNegative() const { return !levels_.empty() && levels_.front().value < 0.0; }

    /// Adds `value` at `priority`.
    void add(double priority, double value);
    /// `this += factor·other`.
    void addScaled(const SymbolicWeight& other, double factor);
    void clear() { levels_.clear(); }

    /// The sign of `a / aDivisor - b / bDivisor`, for positive divisors.
    static int compareRatios(const SymbolicWeight& a, double aDivisor, const SymbolicWeight& b,
                             double bDivisor);

private:
    struct Level {
        double priority;
        double value;
    };
    std::vector<Level> levels_; // highest priority first, no value near zero
};

} // namespace sys::ui::layout::detail
