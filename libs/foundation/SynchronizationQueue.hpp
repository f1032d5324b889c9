// The private concurrent queue of one Synchronized value: blocks run on the calling thread,
// readers side by side, a writer (the barrier) alone. A writer waits for the running readers and
// keeps every later reader and writer waiting until it has ended. The queue also knows whether
// the calling thread is inside one of its own blocks, as a queue-specific value would tell.
#pragma once

#include "libs/foundation/QualityOfService.hpp"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

namespace tamblin {

class SynchronizationQueue {
public:
    SynchronizationQueue(std::string label, QualityOfService qos);
    SynchronizationQueue(const SynchronizationQueue&) = delete;
    SynchronizationQueue& operator=(const SynchronizationQueue&) = delete;

    const std::string& label() const noexcept { return label_; }
    QualityOfService qos() const noexcept { return qos_; }

    // True while the calling thread runs a block of this queue, also with blocks of other
    // queues nested in between (waiting on this queue there would never end).
    bool isCurrent() const;

    // Held for the life of a reader's or writer's block; marks the thread as inside it.
    class ReadScope {
    public:
        explicit ReadScope(SynchronizationQueue& queue);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        SynchronizationQueue& queue;
    };
    class BarrierScope {
    public:
        explicit BarrierScope(SynchronizationQueue& queue);
        ~BarrierScope();
        BarrierScope(const BarrierScope&) = delete;
        BarrierScope& operator=(const BarrierScope&) = delete;

    private:
        SynchronizationQueue& queue;
    };

private:
    void enter() const;
    void leave() const;

    const std::string label_;
    const QualityOfService qos_;
    std::mutex mutex;
    std::condition_variable turnChanged;
    std::size_t runningReaders = 0;
    std::size_t waitingWriters = 0;
    bool writerRunning = false;
};

} // namespace tamblin
