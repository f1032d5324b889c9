// Stands for a serial dispatch queue: jobs one at a time, in order, on the shared pool.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <type_traits>

namespace sys {

/// Runs posted jobs one at a time, in posting order, on threads of a target executor (the
/// global pool unless told otherwise). Jobs must not throw.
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
    bool running_in_this_thread() const override { return currentExecutor() == this; }

    /// Runs `f` on the queue and answers its result (or rethrows its exception), blocking the
    /// caller until it has run. Called from the queue's own job it would never return: fatal.
    template <class F>
    std::invoke_result_t<F&> sync(F&& f);

    /// The serial queue whose job the calling thread runs, or nullptr (the "current queue" of
    /// the queue-specific lookups).
    static SerialQueue* current() noexcept;

private:
    void drain();
    [[noreturn]] void fatalSyncOnSelf() const;

    const std::string label_;
    Executor& target_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool scheduled_ = false;
};

template <class F>
std::invoke_result_t<F&> SerialQueue::sync(F&& f) {
    using R = std::invoke_result_t<F&>;
    if (running_in_this_thread()) {
        fatalSyncOnSelf();
    }
    detail::SyncSlot<R> slot;
    post([&slot, &f] { slot.run(f); });
    return slot.wait();
}

} // namespace sys
