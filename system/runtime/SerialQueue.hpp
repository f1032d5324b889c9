// Stands for a serial dispatch queue: jobs one at a time, in order, on the shared pool.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <condition_variable>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace sys {

/// Runs posted jobs one at a time, in posting order, on threads of a target executor (the
/// global pool unless told otherwise). A job that throws is reported under the queue's label
/// and ends there; the queue goes on with the next job.
class SerialQueue final : public Executor {
public:
    explicit SerialQueue(std::string label, Executor& target = globalQueue());
    /// Waits until the jobs already posted have run. Destroying a queue from one of its own jobs
    /// is a programming error (fatal).
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const noexcept { return label_; }

    void post(Job job) override;
    /// True while the calling thread runs a job of this queue.
    bool runningInThisThread() const override { return currentExecutor() == this; }

    /// Runs `f` as a job of the queue and answers its result (or rethrows its exception): it
    /// waits for the jobs posted before it, then runs `f` on the calling thread (as the queue's
    /// job: `current()` is this queue), and the queue's later jobs wait for it. So callers on
    /// every thread of the target pool cannot deadlock it. Called from the queue's own job it
    /// would never return: fatal.
    template <class F>
    std::invoke_result_t<F&> sync(F&& f);

    /// The serial queue whose job the calling thread runs, or nullptr (the "current queue" of
    /// the queue-specific lookups).
    static SerialQueue* current() noexcept;

private:
    /// A `sync` caller waiting in line; the queue is handed to it when its turn comes.
    struct Turn {
        std::condition_variable granted;
        bool mine = false;
    };
    struct Entry {
        Job job;
        Turn* turn = nullptr; // set for a waiting `sync` caller instead of a job
    };

    void drain();
    /// With the lock held, by the drain: moves the jobs up to the next waiting `sync` caller
    /// into `running_`, the whole line at once when no caller waits; false when there are none.
    bool takeBatchLocked();
    void waitForTurn();
    void leaveTurn();
    /// With the lock held, by the owner of the queue that is done: hands the queue to the next
    /// `sync` caller or marks it idle; true when a drain must be posted for queued jobs.
    bool passOnLocked();
    [[noreturn]] void fatalSyncOnSelf() const;

    const std::string label_;
    Executor& target_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Entry> jobs_;
    std::size_t turns_ = 0;  // `sync` callers waiting in `jobs_`
    bool scheduled_ = false; // some thread owns the queue: a drain or a `sync` caller
    // The batch the drain runs, touched only by the queue's owner. It trades storage with
    // `jobs_`, so that a steady stream of jobs allocates nothing once both have grown.
    std::vector<Entry> running_;
};

template <class F>
std::invoke_result_t<F&> SerialQueue::sync(F&& f) {
    if (runningInThisThread()) {
        fatalSyncOnSelf();
    }
    waitForTurn();
    struct Leave {
        SerialQueue& queue;
        ~Leave() { queue.leaveTurn(); }
    } leave{*this};
    detail::CurrentExecutorScope scope(this);
    return f();
}

} // namespace sys
