// Spaces out repeated attempts of an asynchronous operation after failures: when earlier
// attempts failed, an attempt first waits until min(maxDelay, minDelay × factor^(failures − 1))
// has passed since the last attempt ended, then runs and records its outcome.
#pragma once

#include "libs/foundation/TaskResult.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tamblin {

// Shared by its holders (a std::shared_ptr); its state changes only when an attempt ends.
// Concurrent attempts interleave: several may wait out the same delay and then run at once.
class BackoffManager {
public:
    // Suspends the caller for the given seconds; may fail (cancellation), which ends the wait.
    using Sleep = std::function<sys::Task<>(double seconds)>;
    // Seconds on a monotonic clock.
    using Now = std::function<double()>;

    // Sleeps on the current main loop's clock (sys::sleepFor) and measures time on it: the
    // steady clock, or a test's virtual clock.
    BackoffManager(double minDelay, double maxDelay, double factor);
    BackoffManager(double minDelay, double maxDelay, double factor, Sleep sleep, Now now);
    BackoffManager(const BackoffManager&) = delete;
    BackoffManager& operator=(const BackoffManager&) = delete;

    // Waits as waitIfNeeded() decides, runs `operation()` (a callable returning a sys::Task)
    // once, outside the manager, records the outcome and answers the value or rethrows the
    // failure unchanged.
    template <class Operation>
    sys::Task<TaskResult<Operation>> run(Operation operation);

    // Returns at once after no failure; otherwise sleeps for what is left of the delay since the
    // last attempt ended. A clock that went back counts as no time passed, so the wait is never
    // longer than the delay. A failing sleep simply ends the wait.
    sys::Task<> waitIfNeeded();

    // Starts, on `executor`, a task that runs `operation` through the manager up to
    // maxRetries + 1 times (maxRetries must be 0 or more). After a failed attempt it ends with
    // sys::CancellationError when the task was cancelled, with the error when
    // shouldRetry(error) is false, else it tries again; the last attempt's outcome is final.
    template <class Operation, class ShouldRetry>
    static sys::TaskHandle<TaskResult<Operation>>
    retryingTask(std::shared_ptr<BackoffManager> manager, std::int64_t maxRetries,
                 ShouldRetry shouldRetry, Operation operation,
                 sys::Executor& executor = sys::globalQueue());

    std::int64_t failedOperationsCount() const;
    std::optional<double> lastOperationTimeInterval() const;

    const double minDelay;
    const double maxDelay;
    const double factor;

private:
    void recordSuccess();
    void recordFailure();
    static void requireRetryCount(std::int64_t maxRetries);

    template <class Operation, class ShouldRetry>
    static sys::Task<TaskResult<Operation>> retrying(std::shared_ptr<BackoffManager> manager,
                                                     std::int64_t maxRetries,
                                                     ShouldRetry shouldRetry, Operation operation);

    const Sleep sleep;
    const Now now;
    mutable std::mutex mutex;
    std::int64_t failedOperationsCount_ = 0;
    std::optional<double> lastOperationTimeInterval_;
};

template <class Operation>
sys::Task<TaskResult<Operation>> BackoffManager::run(Operation operation) {
    co_await waitIfNeeded();
    try {
        if constexpr (std::is_void_v<TaskResult<Operation>>) {
            co_await operation();
            recordSuccess();
        } else {
            auto value = co_await operation();
            recordSuccess();
            co_return value;
        }
    } catch (...) {
        recordFailure();
        throw;
    }
}

template <class Operation, class ShouldRetry>
sys::TaskHandle<TaskResult<Operation>>
BackoffManager::retryingTask(std::shared_ptr<BackoffManager> manager, std::int64_t maxRetries,
                             ShouldRetry shouldRetry, Operation operation,
                             sys::Executor& executor) {
    requireRetryCount(maxRetries);
    return sys::spawn(executor, retrying(std::move(manager), maxRetries, std::move(shouldRetry),
                                         std::move(operation)));
}

template <class Operation, class ShouldRetry>
sys::Task<TaskResult<Operation>>
BackoffManager::retrying(std::shared_ptr<BackoffManager> manager, std::int64_t maxRetries,
                         ShouldRetry shouldRetry, Operation operation) {
    for (std::int64_t pass = 0; pass < maxRetries; ++pass) {
        std::exception_ptr error;
        try {
            co_return co_await manager->run(operation);
        } catch (...) {
            error = std::current_exception();
        }
        if (co_await sys::taskIsCancelled()) {
            throw sys::CancellationError();
        }
        if (!shouldRetry(error)) {
            std::rethrow_exception(error);
        }
    }
    co_return co_await manager->run(operation);
}

} // namespace tamblin
