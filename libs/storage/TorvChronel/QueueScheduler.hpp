// The live scheduler: work runs on a queue of the runtime (a serial queue, the global pool or
// the main loop), timed by the main loop's clock.
#pragma once

#include "libs/storage/TorvChronel/Scheduler.hpp"
#include "system/runtime/Executor.hpp"

namespace torvchronel {

// The queue must outlive the work scheduled on it. A repetition keeps firing until its cancel
// operation is called, whether or not the caller keeps that operation.
class QueueScheduler : public Scheduler {
public:
    explicit QueueScheduler(sys::Executor& queue)
        : queue_(queue) {}

    DispatchTime now() const override;
    void schedule(Action action) override;
    void schedule(DispatchTimeInterval after, Action action) override;
    Cancel schedule(DispatchTimeInterval after, DispatchTimeInterval every,
                    RepeatingAction action) override;

private:
    sys::Executor& queue_;
};

} // namespace torvchronel
