// Cooperative cancellation of tasks: the error a cancelled task meets, the flag a spawned task
// shares with the tasks it awaits, and the awaitables that read it.
#pragma once

#include "system/runtime/Awaitable.hpp"
#include "system/runtime/Job.hpp"

#include <atomic>
#include <coroutine>
#include <exception>
#include <mutex>
#include <utility>

namespace sys {

/// The error a cancelled task meets where it looks at cancellation (`sleepFor`,
/// `checkCancellation`).
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override {
        return "CancellationError: the task was cancelled";
    }
};

namespace detail {

/// The cancellation flag of one spawned task and the tasks it awaits, with the hook of the
/// suspension point that should wake early when it is cancelled.
class CancelState {
public:
    bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }

    void cancel() {
        Job hook;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_.exchange(true, std::memory_order_acq_rel)) {
                return;
            }
            hook = std::move(hook_);
        }
        if (hook) {
            hook();
        }
    }

    /// Installs the hook the next `cancel()` calls; false (nothing installed) when already
    /// cancelled.
    bool setHook(Job hook) {
        std::lock_guard lock(mutex_);
        if (cancelled_.load(std::memory_order_relaxed)) {
            return false;
        }
        hook_ = std::move(hook);
        return true;
    }

    void clearHook() {
        Job old;
        std::lock_guard lock(mutex_);
        old = std::move(hook_);
    }

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    Job hook_;
};

} // namespace detail

/// The cancellation of the task that awaits, as an awaitable sees it in `await_suspend`: an
/// awaitable whose wait should end early on a cancel installs a hook before it parks the task
/// and removes it in `await_resume`. A task that was never spawned has no cancellation; then
/// nothing is installed and nothing is cancelled.
class TaskCancellation {
public:
    TaskCancellation() noexcept = default;
    template <TaskPromise P>
    explicit TaskCancellation(std::coroutine_handle<P> frame) noexcept
        : state_(frame.promise().cancel) {}

    bool isCancelled() const noexcept { return state_ && state_->isCancelled(); }

    /// Installs `onCancel`, which a cancel of the task then calls once, on the cancelling
    /// thread (it must wake the parked task). False when the task is already cancelled: nothing
    /// is installed, and the awaitable should not suspend.
    bool install(Job onCancel) const { return !state_ || state_->setHook(std::move(onCancel)); }

    /// Removes the hook (the wait is over).
    void remove() const {
        if (state_) {
            state_->clearHook();
        }
    }

private:
    detail::CancelState* state_ = nullptr;
};

/// `co_await taskIsCancelled()`: true when the current task has been cancelled.
inline auto taskIsCancelled() {
    return detail::peek(
        [](detail::TaskContext& task) { return task.cancel && task.cancel->isCancelled(); });
}

/// `co_await checkCancellation()`: throws `CancellationError` when the current task has been
/// cancelled.
inline auto checkCancellation() {
    return detail::peek([](detail::TaskContext& task) {
        if (task.cancel && task.cancel->isCancelled()) {
            throw CancellationError();
        }
    });
}

} // namespace sys
