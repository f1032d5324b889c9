// A scheduler for tests: a virtual clock that only the test moves. Work runs only inside
// `advance(by:)`, `advanceToNext()` and `run()`, on the calling thread, in due order.
#pragma once

#include "libs/storage/TorvChronel/Scheduler.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace torvchronel {

// For one thread at a time (checked in builds with sequence checks); it takes no lock. Work still
// scheduled when it is destroyed is released without running, and cancel operations handed out then
// do nothing.
class TestScheduler : public Scheduler {
public:
    struct Item {
        // Given when the work was scheduled; every occurrence of one repetition shares it.
        std::uint64_t sequence;
        DispatchTime time;
        Action action;
    };

    TestScheduler();

    // Starts at 1 nanosecond of uptime.
    DispatchTime now() const override;
    void schedule(Action action) override;
    // `after` must not be negative.
    void schedule(DispatchTimeInterval after, Action action) override;
    // `after` must not be negative and `every` must be greater than zero; the program stops
    // otherwise.
    Cancel schedule(DispatchTimeInterval after, DispatchTimeInterval every,
                    RepeatingAction action) override;

    // Moves the clock forward by `by`, running the work that falls due, earliest first (work due
    // at the same moment in the order it was first scheduled). A negative interval changes
    // nothing.
    void advance(DispatchTimeInterval by);
    // Advances to the first scheduled item in the list's present order; false when there is none.
    bool advanceToNext();
    // Advances until nothing is scheduled.
    void run();

    const std::vector<Item>& scheduled() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace torvchronel
