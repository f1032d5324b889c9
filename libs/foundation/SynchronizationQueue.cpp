/*
 * Runs the turn-taking between readers and writers. A scope's constructor waits under the mutex,
 * updates the shared counts, then adds the queue to a per-thread list; its destructor undoes this
 * in reverse. Because isCurrent looks only at the calling thread's list, it needs no lock.
 */
#include "libs/foundation/SynchronizationQueue.hpp"

#include <algorithm>
#include <vector>

namespace tamblin {
namespace {

// The queues whose blocks the calling thread is running, innermost last.
std::vector<const SynchronizationQueue*>& runningQueues() {
    thread_local std::vector<const SynchronizationQueue*> queues;
    return queues;
}

} // namespace

SynchronizationQueue::SynchronizationQueue(std::string label, QualityOfService qos)
    : label_(std::move(label))
    , qos_(qos) {}

bool SynchronizationQueue::isCurrent() const {
    const auto& queues = runningQueues();
    return std::find(queues.begin(), queues.end(), this) != queues.end();
}

void SynchronizationQueue::enter() const {
    runningQueues().push_back(this);
}

void SynchronizationQueue::leave() const {
    // Drops the newest entry unchecked, so scopes must end on their own thread, in reverse order
    // of creation.
    runningQueues().pop_back();
}

SynchronizationQueue::ReadScope::ReadScope(SynchronizationQueue& queue_)
    : queue(queue_) {
    std::unique_lock lock(queue.mutex);
    queue.turnChanged.wait(lock,
                           [this] { return !queue.writerRunning && queue.waitingWriters == 0; });
    ++queue.runningReaders;
    lock.unlock();
    queue.enter();
}

SynchronizationQueue::ReadScope::~ReadScope() {
    queue.leave();
    const std::scoped_lock lock(queue.mutex);
    if (--queue.runningReaders == 0) {
        queue.turnChanged.notify_all();
    }
}

SynchronizationQueue::BarrierScope::BarrierScope(SynchronizationQueue& queue_)
    : queue(queue_) {
    std::unique_lock lock(queue.mutex);
    // Counted before the wait, so readers arriving from now on hold back and cannot starve this
    // writer.
    ++queue.waitingWriters;
    queue.turnChanged.wait(lock,
                           [this] { return !queue.writerRunning && queue.runningReaders == 0; });
    --queue.waitingWriters;
    queue.writerRunning = true;
    lock.unlock();
    queue.enter();
}

SynchronizationQueue::BarrierScope::~BarrierScope() {
    queue.leave();
    const std::scoped_lock lock(queue.mutex);
    queue.writerRunning = false;
    // Readers and writers wait on the same condition variable, so all must wake and retest their
    // own condition.
    queue.turnChanged.notify_all();
}

} // namespace tamblin
