/*
 * Fires jobs from a main loop's clock and hands them to an executor. A factory arms a shared
 * State, and the loop later calls fire(), which re-arms a repeating timer before dispatching its
 * job. The queued closures own the State too, so a timer outlives its handle.
 */
#include "system/runtime/Timer.hpp"

#include "system/runtime/Fatal.hpp"

#include <atomic>
#include <mutex>

namespace sys {

struct Timer::State {
    MainLoop& clock;
    Executor& executor;
    std::function<void()> job;
    Duration interval{};
    bool repeats = false;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> fired{false};
    std::mutex mutex; // guards id and due
    MainLoop::TimerId id = 0;
    MainLoop::TimePoint due{};

    State(MainLoop& clock_, Executor& executor_, std::function<void()> job_)
        : clock(clock_)
        , executor(executor_)
        , job(std::move(job_)) {}
};

namespace {

void arm(const std::shared_ptr<Timer::State>& state, MainLoop::Duration delay);

void fire(const std::shared_ptr<Timer::State>& state) {
    if (state->cancelled.load()) {
        return;
    }
    if (state->repeats) {
        std::lock_guard lock(state->mutex);
        // A cancel may have slipped in before the lock was taken; re-arming now would leave a
        // timer that nobody removes.
        if (state->cancelled.load()) {
            return;
        }
        state->due += state->interval;
        // Counts from the due time, so lateness does not add up: due at 100 with interval 10 but
        // fired at 103, the next wait is 7.
        arm(state, state->due - state->clock.now());
    } else {
        state->fired.store(true);
    }
    state->executor.dispatch([state] {
        // Catches a cancel made after the dispatch; a job already past this check runs to its end.
        if (!state->cancelled.load()) {
            state->job();
        }
    });
}

// Called with state->mutex held.
void arm(const std::shared_ptr<Timer::State>& state, MainLoop::Duration delay) {
    state->id = state->clock.postAfter(delay, [state] { fire(state); });
}

} // namespace

Timer Timer::once(Duration delay, Executor& executor, std::function<void()> job, MainLoop& clock) {
    auto state = std::make_shared<State>(clock, executor, std::move(job));
    std::lock_guard lock(state->mutex);
    state->due = clock.now() + delay;
    arm(state, delay);
    return Timer(state);
}

Timer Timer::repeating(Duration first, Duration interval, Executor& executor,
                       std::function<void()> job, MainLoop& clock) {
    if (interval <= Duration::zero()) {
        fatal("Timer::repeating needs an interval greater than zero");
    }
    auto state = std::make_shared<State>(clock, executor, std::move(job));
    state->repeats = true;
    state->interval = interval;
    // Held until the id is stored, so an early first firing waits before it changes due and id.
    std::lock_guard lock(state->mutex);
    state->due = clock.now() + first;
    arm(state, first);
    return Timer(state);
}

void Timer::cancel() {
    if (!state_) {
        return;
    }
    // Under the mutex, either id already names the re-armed timer or fire() sees the flag and arms
    // nothing.
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled.exchange(true)) {
        return;
    }
    state_->clock.cancel(state_->id);
}

bool Timer::isActive() const {
    return state_ && !state_->cancelled.load() && !state_->fired.load();
}

} // namespace sys
