// Stands for the dispatch global concurrent queue: a shared pool of worker threads.
#pragma once

#include "system/runtime/Executor.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sys {

class ScopedBlockingCall;

/// Worker threads running posted jobs concurrently, in no promised order. The pool keeps
/// `size` workers running jobs: while a job waits inside a `ScopedBlockingCall`, the pool adds
/// a worker, which retires once the pool has `size` unblocked workers again. A job that throws
/// is reported under the pool's label and ends there; the worker goes on with the next job.
class ThreadPool final : public Executor {
public:
    explicit ThreadPool(std::size_t size, std::string label = "thread pool");
    /// Runs the jobs already queued, then joins the workers.
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// The size of the process-wide pool on a machine with `cores` cores: at least four.
    static std::size_t sizeForCores(std::size_t cores) noexcept;

    void post(Job job) override;
    /// True on any worker thread of this pool.
    bool runningInThisThread() const override;

    /// The number of workers the pool keeps running jobs.
    std::size_t size() const noexcept { return size_; }
    const std::string& label() const noexcept { return label_; }
    /// The worker threads alive now: `size()` plus those added for blocked jobs.
    std::size_t threadCount() const;

private:
    friend class ScopedBlockingCall;
    /// The pool whose worker the calling thread is, or nullptr.
    static ThreadPool* ofThisThread() noexcept;
    void beginBlocking();
    void endBlocking();

    void work(bool extra);
    bool surplusLocked() const { return live_ - blocked_ > size_; }

    const std::size_t size_;
    const std::string label_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable extrasGone_;
    std::deque<Job> jobs_;
    std::size_t idle_ = 0;
    std::size_t live_ = 0;    // worker threads alive
    std::size_t blocked_ = 0; // of those, inside a ScopedBlockingCall
    std::size_t extras_ = 0;  // added (detached) workers alive
    bool stopping_ = false;
    std::vector<std::thread> workers_; // the `size_` first workers
};

/// The process-wide concurrent pool (`ThreadPool::sizeForCores` of this machine); lives until
/// the process ends.
ThreadPool& globalQueue();

} // namespace sys
