/*
 * Each override goes straight to sys::fatal with text naming the called overload, so immediate,
 * delayed and repeating requests can be told apart in the failure.
 */
#include "libs/storage/TorvChronel/UnimplementedScheduler.hpp"

#include "system/runtime/Fatal.hpp"

namespace torvchronel {

// Needs no return value because sys::fatal ends the program.
DispatchTime UnimplementedScheduler::now() const {
    sys::fatal("", "TorvChronel/UnimplementedScheduler, now()");
}

void UnimplementedScheduler::schedule(Action) {
    sys::fatal("", "TorvChronel/UnimplementedScheduler, schedule(_:)");
}

void UnimplementedScheduler::schedule(DispatchTimeInterval, Action) {
    sys::fatal("", "TorvChronel/UnimplementedScheduler, schedule(after:_:)");
}

Scheduler::Cancel UnimplementedScheduler::schedule(DispatchTimeInterval, DispatchTimeInterval,
                                                   RepeatingAction) {
    sys::fatal("", "TorvChronel/UnimplementedScheduler, schedule(after:every:_:)");
}

} // namespace torvchronel
