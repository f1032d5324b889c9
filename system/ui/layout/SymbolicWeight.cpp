#include "system/ui/layout/SymbolicWeight.hpp"

#include "system/ui/layout/Row.hpp"

#include <algorithm>

namespace sys::ui::layout::detail {

void SymbolicWeight::add(double priority, double value) {
    auto& levels = levels_;
    auto it = std::find_if(levels.begin(), levels.end(),
                           [&](const Level& level) { return level.priority <= priority; });
    if (it != levels.end() && it->priority == priority) {
        it->value += value;
        if (nearZero(it->value)) {
            levels.erase(it);
        }
    } else if (!nearZero(value)) {
        levels.insert(it, Level{priority, value});
    }
    if (levels.empty()) {
        levels = {}; // no room kept for a weight that went back to zero
    }
}

void SymbolicWeight::addScaled(const SymbolicWeight& other, double factor) {
    for (const auto& level : other.levels_) {
        add(level.priority, factor * level.value);
    }
}

int SymbolicWeight::compareRatios(const SymbolicWeight& a, double aDivisor, const SymbolicWeight& b,
                                  double bDivisor) {
    // a/ad - b/bd has the sign of a·bd - b·ad; walk both level lists from the top priority.
    const auto& aLevels = a.levels_;
    const auto& bLevels = b.levels_;
    auto ai = aLevels.begin();
    auto bi = bLevels.begin();
    while (ai != aLevels.end() || bi != bLevels.end()) {
        double difference = 0.0;
        if (bi == bLevels.end() || (ai != aLevels.end() && ai->priority > bi->priority)) {
            difference = ai++->value * bDivisor;
        } else if (ai == aLevels.end() || bi->priority > ai->priority) {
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
