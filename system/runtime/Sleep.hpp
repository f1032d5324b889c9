// Task sleep: a task suspends for a while on the current main loop's clock, and a cancel wakes
// it early.
#pragma once

#include "system/runtime/Awaitable.hpp"
#include "system/runtime/Cancellation.hpp"
#include "system/runtime/MainLoop.hpp"

#include <coroutine>
#include <memory>
#include <mutex>

namespace sys {
namespace detail {

/// One sleep, shared by the sleeping task, its timer and its cancel hook; whichever wakes it
/// first wins. The sleeping task may resume (and its frame go away) on another thread as soon
/// as the hook is installed, so what happens after that touches only this state.
class SleepState {
public:
    SleepState(Continuation task, MainLoop& clock)
        : task_(task)
        , clock_(clock) {}

    /// The timer's wake-up: resumes the task on its executor (at once when already there).
    void wakeOnTime() {
        {
            std::lock_guard lock(mutex_);
            if (woken_) {
                return;
            }
            woken_ = true;
        }
        task_.executor().dispatch([task = task_] { task.resumeHere(); });
    }

    /// The cancel hook's wake-up: removes the timer, if stored yet, and posts the task.
    void wakeOnCancel() {
        MainLoop::TimerId timer;
        {
            std::lock_guard lock(mutex_);
            if (woken_) {
                return;
            }
            woken_ = cancelled_ = true;
            timer = timer_;
        }
        if (timer != 0) {
            clock_.cancel(timer);
        }
        task_.resume();
    }

    /// Records the timer; removes it again when a cancel already woke the task.
    void setTimer(MainLoop::TimerId timer) {
        bool woken;
        {
            std::lock_guard lock(mutex_);
            timer_ = timer;
            woken = woken_;
        }
        if (woken) {
            clock_.cancel(timer);
        }
    }

    /// Read by the task once it has resumed.
    bool wasCancelled() const {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    const Continuation task_;
    MainLoop& clock_;
    mutable std::mutex mutex_;
    bool woken_ = false;
    bool cancelled_ = false;
    MainLoop::TimerId timer_ = 0;
};

class SleepAwaiter {
public:
    explicit SleepAwaiter(MainLoop::Duration delay)
        : delay_(delay) {}

    bool await_ready() const noexcept { return false; }

    template <TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> frame) {
        cancel_ = frame.promise().cancel;
        if (cancel_ && cancel_->isCancelled()) {
            cancelledNow_ = true;
            return false;
        }
        const MainLoop::Duration delay = delay_;
        MainLoop& clock = MainLoop::current();
        auto state = std::make_shared<SleepState>(Continuation(frame), clock);
        state_ = state;
        if (cancel_ && !cancel_->setHook([state] { state->wakeOnCancel(); })) {
            cancelledNow_ = true;
            return false;
        }
        // From here on the task may already be resuming elsewhere: only locals are used.
        state->setTimer(clock.postAfter(delay, [state] { state->wakeOnTime(); }));
        return true;
    }

    void await_resume() {
        if (cancel_) {
            cancel_->clearHook();
        }
        if (cancelledNow_ || (state_ && state_->wasCancelled())) {
            throw CancellationError();
        }
    }

private:
    MainLoop::Duration delay_;
    CancelState* cancel_ = nullptr;
    bool cancelledNow_ = false;
    std::shared_ptr<SleepState> state_;
};

} // namespace detail

/// `co_await sleepFor(delay)`: suspends the current task for `delay` on the current main
/// loop's clock (a test advances it), then resumes it on its executor. Cancelling the task
/// wakes it at once with `CancellationError`; so does sleeping in a task already cancelled.
inline detail::SleepAwaiter sleepFor(MainLoop::Duration delay) {
    return detail::SleepAwaiter(delay);
}

} // namespace sys
