// Runs asynchronous jobs strictly one after another, first come first served, even when a job
// suspends in the middle: a job holds the executor from its start to its end, and the executor
// passes straight to the next waiter without becoming free, so no newcomer overtakes a waiter.
#pragma once

#include "libs/foundation/TaskResult.hpp"
#include "system/runtime/Task.hpp"

#include <coroutine>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tamblin {

// The executor must outlive the calls made on it. Not re-entrant: a job must not call
// atomically() on the executor that runs it.
class AtomicExecutor {
public:
    AtomicExecutor() = default;
    AtomicExecutor(const AtomicExecutor&) = delete;
    AtomicExecutor& operator=(const AtomicExecutor&) = delete;

    // Runs `job()` (a callable returning a sys::Task) in the caller's task once the executor is
    // free and the caller's turn has come; answers its value or rethrows its failure, after
    // handing the executor on. Waiting cannot be cancelled: a cancelled caller still runs its job.
    template <class Job>
    sys::Task<TaskResult<Job>> atomically(Job job) {
        using Result = TaskResult<Job>;
        co_await Turn{*this};
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
        try {
            if constexpr (std::is_void_v<Result>) {
                co_await job();
            } else {
                result.emplace(co_await job());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        handOver();
        if (failure) {
            std::rethrow_exception(failure);
        }
        if constexpr (!std::is_void_v<Result>) {
            co_return std::move(*result);
        }
    }

    // True while a job holds the executor (also between one job and its waiting successor).
    bool isBusy() const;

private:
    struct Turn {
        AtomicExecutor& owner;
        bool await_ready() const noexcept { return false; }
        template <sys::TaskPromise P>
        bool await_suspend(std::coroutine_handle<P> frame) {
            return owner.waitForTurn(sys::Continuation(frame));
        }
        void await_resume() const noexcept {}
    };

    // Takes the executor when free (false: go on at once); otherwise queues the caller.
    bool waitForTurn(sys::Continuation waiter);
    void handOver();

    mutable std::mutex mutex;
    bool busy = false;
    std::deque<sys::Continuation> continuations; // empty whenever busy is false
};

} // namespace tamblin
