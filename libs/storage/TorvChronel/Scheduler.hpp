// Where a library asks for work now, later or repeatedly, without binding itself to a real
// clock.
#pragma once

#include "system/runtime/MainLoop.hpp"

#include <chrono>
#include <functional>

namespace torvchronel {

// A point on the monotonic clock, and a distance between two points.
using DispatchTime = sys::MainLoop::TimePoint;
using DispatchTimeInterval = std::chrono::nanoseconds;

class Scheduler {
public:
    using Action = std::function<void()>;
    // Stops a repetition; calling it again does nothing.
    using Cancel = std::function<void()>;
    // Receives the repetition's own cancel operation, so that it can stop itself.
    using RepeatingAction = std::function<void(const Cancel& cancel)>;

    virtual ~Scheduler() = default;

    virtual DispatchTime now() const = 0;
    // Runs the action as soon as the scheduler allows.
    virtual void schedule(Action action) = 0;
    // Runs the action once `after` has passed.
    virtual void schedule(DispatchTimeInterval after, Action action) = 0;
    // Runs the action after `after`, then once every `every`, until cancelled.
    virtual Cancel schedule(DispatchTimeInterval after, DispatchTimeInterval every,
                            RepeatingAction action) = 0;
};

} // namespace torvchronel
