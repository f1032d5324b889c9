/*
 * Keeps a weight's levels in descending priority with no near-zero values, so the front level
 * alone gives its sign and two weights compare in one merging walk.
 */
#include "system/ui/layout/SymbolicWeight.hpp"

#include "system/ui/layout/Row.hpp"

#include <algorithm>

namespace sys::ui::layout::detail {

void SymbolicWeight::add(double priority, double value) {
    // Stops at the level to add to or, without one, where an insertion keeps the order.
    auto it = std::find_if(levels_.begin(), levels_.end(),
                           [&](const Level& level) { return level.priority <= priority; });
    if (it != levels_.end() && it->priority == priority) {
        it->value += value;
        // A remainder left by cancellation would otherwise count as non-zero and could decide a
        // sign.
        if (nearZero(it->value)) {
            levels_.erase(it);
        }
    } else if (!nearZero(value)) {
        levels_.insert(it, Level{priority, value});
    }
    if (levels_.empty()) {
        levels_ = {}; // no room kept for a weight that went back to zero
    }
}

void SymbolicWeight::addScaled(const SymbolicWeight& other, double factor) {
    // `other` must not be this weight: `add` may insert or erase levels during the walk.
    for (const auto& level : other.levels_) {
        add(level.priority, factor * level.value);
    }
}

int SymbolicWeight::compareRatios(const SymbolicWeight& a, double aDivisor, const SymbolicWeight& b,
                                  double bDivisor) {
    // a/ad - b/bd has the sign of a·bd - b·ad; walk both level lists from the top priority.
    auto ai = a.levels_.begin();
    auto bi = b.levels_.begin();
    while (ai != a.levels_.end() || bi != b.levels_.end()) {
        double difference = 0.0;
        // A level one side lacks counts as zero there: {750: 2}/4 against {750: 1, 250: 3}/2 gives
        // 2·2 - 1·4 = 0, then -3·4 = -12, so -1.
        if (bi == b.levels_.end() || (ai != a.levels_.end() && ai->priority > bi->priority)) {
            difference = ai++->value * bDivisor;
        } else if (ai == a.levels_.end() || bi->priority > ai->priority) {
            difference = -bi++->value * aDivisor;
        } else {
            difference = ai++->value * bDivisor - bi++->value * aDivisor;
        }
        if (!nearZero(difference)) {
            return difference < 0.0 ? -1 : 1;
        }
    }
    return 0;
}

} // namespace sys::ui::layout::detail
