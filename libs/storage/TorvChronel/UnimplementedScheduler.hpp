// A scheduler for a dependency a test does not expect to be used: any use stops the program.
#pragma once

#include "libs/storage/TorvChronel/Scheduler.hpp"

namespace torvchronel {

class UnimplementedScheduler : public Scheduler {
public:
    DispatchTime now() const override;
    void schedule(Action action) override;
    void schedule(DispatchTimeInterval after, Action action) override;
    Cancel schedule(DispatchTimeInterval after, DispatchTimeInterval every,
                    RepeatingAction action) override;
};

} // namespace torvchronel
