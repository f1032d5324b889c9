#include "system/runtime/ThreadPool.hpp"

#include <algorithm>

namespace sys {
namespace {

thread_local Executor* currentExecutorOfThread = nullptr;
thread_local const ThreadPool* workerOfThread = nullptr;

} // namespace

Executor* currentExecutor() noexcept {
    return currentExecutorOfThread;
}

namespace detail {

CurrentExecutorScope::CurrentExecutorScope(Executor* executor) noexcept
    : previous_(currentExecutorOfThread) {
    currentExecutorOfThread = executor;
}

CurrentExecutorScope::~CurrentExecutorScope() {
    currentExecutorOfThread = previous_;
}

} // namespace detail

ThreadPool::ThreadPool(std::size_t threads) {
    threads = std::max<std::size_t>(threads, 1);
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void ThreadPool::post(Job job) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        wake = idle_ > 0;
    }
    if (wake) {
        wake_.notify_one();
    }
}

bool ThreadPool::running_in_this_thread() const {
    return workerOfThread == this;
}

void ThreadPool::work() {
    workerOfThread = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (jobs_.empty()) {
            if (stopping_) {
                return;
            }
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        {
            detail::CurrentExecutorScope scope(this);
            job();
        }
        job.reset();
        lock.lock();
    }
}

ThreadPool& globalQueue() {
    // Never destroyed: jobs may still be posted while static objects are torn down.
    static ThreadPool* pool =
        new ThreadPool(std::max<std::size_t>(4, std::thread::hardware_concurrency()));
    return *pool;
}

} // namespace sys
