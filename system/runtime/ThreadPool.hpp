// Stands for the dispatch global concurrent queue: a shared pool of worker threads.
#pragma once

#include "system/runtime/Executor.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace sys {

/// A fixed set of worker threads running posted jobs concurrently, in no promised order.
class ThreadPool final : public Executor {
public:
    explicit ThreadPool(std::size_t threads);
    /// Runs the jobs already queued, then joins the workers.
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void post(Job job) override;
    /// True on any worker thread of this pool.
    bool running_in_this_thread() const override;

    std::size_t threadCount() const noexcept { return workers_.size(); }

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

/// The process-wide concurrent pool (at least four threads); lives until the process ends.
ThreadPool& globalQueue();

} // namespace sys
