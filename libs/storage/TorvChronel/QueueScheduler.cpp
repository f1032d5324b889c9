#include "libs/storage/TorvChronel/QueueScheduler.hpp"

#include "system/runtime/Timer.hpp"

#include <memory>
#include <mutex>

namespace torvchronel {
namespace {

// The timer of one repetition, released when cancelled so that the timer and the action that
// refers back to it do not keep each other alive.
struct RepeatingTimer {
    std::mutex mutex;
    sys::Timer timer;

    void cancel() {
        std::lock_guard lock(mutex);
        timer.cancel();
        timer = sys::Timer();
    }
};

} // namespace

DispatchTime QueueScheduler::now() const {
    return sys::mainLoop().now();
}

void QueueScheduler::schedule(Action action) {
    queue_.post(std::move(action));
}

void QueueScheduler::schedule(DispatchTimeInterval after, Action action) {
    sys::Timer::once(after, queue_, std::move(action));
}

Scheduler::Cancel QueueScheduler::schedule(DispatchTimeInterval after, DispatchTimeInterval every,
                                           RepeatingAction action) {
    auto repeating = std::make_shared<RepeatingTimer>();
    Cancel cancel = [repeating] { repeating->cancel(); };
    std::lock_guard lock(repeating->mutex);
    repeating->timer =
        sys::Timer::repeating(after, every, queue_, [action, cancel] { action(cancel); });
    return cancel;
}

} // namespace torvchronel
