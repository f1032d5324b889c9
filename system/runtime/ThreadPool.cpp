/*
 * Runs posted jobs on a fixed set of threads and adds detached ones while jobs block. Jobs travel
 * from post() through one deque to work(), the loop that fixed and added workers share. The thread
 * counters sit under the same mutex as the deque and decide when a worker is added or retires.
 */
#include "system/runtime/ThreadPool.hpp"

#include "system/runtime/JobFailure.hpp"

#include <algorithm>

namespace sys {
namespace {

thread_local Executor* currentExecutorOfThread = nullptr;
// Set once for a worker's whole life, so a nested scope that changes the current executor leaves
// the thread recognised as this pool's.
thread_local ThreadPool* workerOfThread = nullptr;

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

ThreadPool::ThreadPool(std::size_t size, std::string label)
    : size_(std::max<std::size_t>(size, 1))
    , label_(std::move(label)) {
    workers_.reserve(size_);
    live_ = size_;
    for (std::size_t i = 0; i < size_; ++i) {
        workers_.emplace_back([this] { work(false); });
    }
}

ThreadPool::~ThreadPool() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    // Detached workers cannot be joined, so their count must reach zero first. The lock is then
    // dropped because the fixed workers need it to finish.
    extrasGone_.wait(lock, [this] { return extras_ == 0; });
    lock.unlock();
    for (auto& worker : workers_) {
        worker.join();
    }
}

std::size_t ThreadPool::sizeForCores(std::size_t cores) noexcept {
    return std::max<std::size_t>(4, cores);
}

void ThreadPool::post(Job job) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Busy workers look at the deque again before they wait, so a wake-up is needed only when
        // one is idle.
        wake = idle_ > 0;
    }
    if (wake) {
        wake_.notify_one();
    }
}

bool ThreadPool::runningInThisThread() const {
    return workerOfThread == this;
}

std::size_t ThreadPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return live_;
}

ThreadPool* ThreadPool::ofThisThread() noexcept {
    return workerOfThread;
}

void ThreadPool::beginBlocking() {
    std::lock_guard lock(mutex_);
    ++blocked_;
    // With size 4 and one of 4 workers blocked, 3 < 4 adds a fifth. When the block ends, 5 - 0 > 4
    // lets one added worker retire.
    if (live_ - blocked_ < size_ && !stopping_) {
        ++live_;
        ++extras_;
        std::thread([this] { work(true); }).detach();
    }
}

void ThreadPool::endBlocking() {
    std::lock_guard lock(mutex_);
    --blocked_;
    if (surplusLocked()) {
        // Wakes all, since a single notification could land on a fixed worker, which ignores the
        // surplus.
        wake_.notify_all(); // an idle added worker retires
    }
}

void ThreadPool::work(bool extra) {
    workerOfThread = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (extra && (surplusLocked() || (stopping_ && jobs_.empty()))) {
            --live_;
            if (--extras_ == 0) {
                extrasGone_.notify_all();
            }
            return; // touches nothing of the pool after the lock is released
        }
        if (jobs_.empty()) {
            if (stopping_) {
                return;
            }
            ++idle_;
            wake_.wait(lock, [this, extra] {
                return stopping_ || !jobs_.empty() || (extra && surplusLocked());
            });
            --idle_;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        {
            detail::CurrentExecutorScope scope(this);
            runReportingFailure(label_, job);
        }
        // Destroys the job before relocking: a destructor that posts to this pool would otherwise
        // deadlock.
        job.reset();
        lock.lock();
    }
}

ThreadPool& globalQueue() {
    // Never destroyed: jobs may still be posted while static objects are torn down.
    static ThreadPool* pool = new ThreadPool(
        ThreadPool::sizeForCores(std::thread::hardware_concurrency()), "global queue");
    return *pool;
}

} // namespace sys
