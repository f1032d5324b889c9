// The priority of a layout constraint, on the platform's scale of layout priorities.
#pragma once

namespace sys::ui::layout {

/// 1000 is required; anything in (0, 1000) is optional. Optional priorities are strict levels:
/// the solver satisfies a higher one as well as it can before it looks at any lower one, so no
/// number of violations at one priority outweighs a violation at a higher priority.
struct Strength {
    double priority = requiredPriority;

    static constexpr double requiredPriority = 1000.0;
    static constexpr double defaultHighPriority = 750.0;
    static constexpr double defaultLowPriority = 250.0;

    static constexpr Strength required() { return Strength{requiredPriority}; }
    constexpr bool isRequired() const { return priority >= requiredPriority; }

    friend constexpr bool operator==(Strength, Strength) = default;
};

} // namespace sys::ui::layout
