// A scheduler for tests that runs every action at once, on the calling thread.
#pragma once

#include "libs/storage/TorvChronel/Scheduler.hpp"

namespace torvchronel {

class ImmediateScheduler : public Scheduler {
public:
    // The distant future, always.
    DispatchTime now() const override { return DispatchTime::max(); }
    void schedule(Action action) override { action(); }
    // The interval is ignored.
    void schedule(DispatchTimeInterval, Action action) override { action(); }
    // Runs the action exactly once, at once, with a cancel operation that does nothing, and
    // answers that operation.
    Cancel schedule(DispatchTimeInterval, DispatchTimeInterval, RepeatingAction action) override {
        const Cancel doNothing = [] {};
        action(doNothing);
        return doNothing;
    }
};

} // namespace torvchronel
