// Stands for the dispatch queues' common face: something that runs posted jobs.
#pragma once

#include "system/runtime/Job.hpp"

namespace sys {

/// Runs posted jobs: the main loop, a serial queue or the global pool. An executor must outlive
/// the jobs and tasks that run on it.
class Executor {
public:
    virtual ~Executor() = default;

    /// Queues the job; it runs later, never inside this call. Callable from any thread.
    virtual void post(Job job) = 0;

    /// True when the calling thread is running a job of this executor right now.
    virtual bool runningInThisThread() const = 0;

    /// Runs the job at once when already on this executor, else posts it.
    void dispatch(Job job) {
        if (runningInThisThread()) {
            job();
        } else {
            post(std::move(job));
        }
    }
};

/// The executor whose job the calling thread is running, or nullptr outside any.
Executor* currentExecutor() noexcept;

namespace detail {

/// Marks the calling thread as running jobs of `executor` for the scope's life.
class CurrentExecutorScope {
public:
    explicit CurrentExecutorScope(Executor* executor) noexcept;
    ~CurrentExecutorScope();
    CurrentExecutorScope(const CurrentExecutorScope&) = delete;
    CurrentExecutorScope& operator=(const CurrentExecutorScope&) = delete;

private:
    Executor* previous_;
};

} // namespace detail
} // namespace sys
