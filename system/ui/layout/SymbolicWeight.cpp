#include "system/ui/layout/SymbolicWeight.hpp"

#include "system/ui/layout/Row.hpp"

#include <algorithm>

namespace sys::ui::layout::detail {

const std::vector<SymbolicWeight::Level>& SymbolicWeight::levels() const {
    static const std::vector<Level> none;
    return levels_ ? *levels_ : none;
}

void SymbolicWeight::add(double priority, double value) {
    if (!levels_) {
        if (nearZero(value)) {
            return;
        }
        levels_ = std::make_unique<std::vector<Level>>();
    }
    auto& levels = *levels_;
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
        levels_.reset();
    }
}

void SymbolicWeight::addScaled(const SymbolicWeight& other, double factor) {
    for (const auto& level : other.levels()) {
        add(level.priority, factor * level.value);
    }
}

int SymbolicWeight::compareRatios(const SymbolicWeight& a, double aDivisor, const SymbolicWeight& b,
                                  double bDivisor) {
    // a/ad - b/bd has the sign of a·bd - b·ad; walk both level lists from the top priority.
    const auto& aLevels = a.levels();
    const auto& bLevels = b.levels();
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
