/*
 * Runs operations on an executor under a concurrency limit, driven by what the operations announce
 * about themselves. Adding an operation hooks it to the shared State; its did-change announcements
 * reach changed through that hook, which admits the operation when it may start, or removes it
 * once finished, and then pumps. pump posts ready operations in order of adding, and each finish
 * frees a slot for the next pump. One mutex guards the queue's bookkeeping; an operation's own
 * mutex may be taken inside it, not the other way round.
 */
#include "system/runtime/OperationQueue.hpp"

#include "system/runtime/JobFailure.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

namespace sys {

void Operation::start() {
    if (isCancelled()) {
        willChangeValue("isFinished");
        finished_.store(true);
        didChangeValue("isFinished");
        return;
    }
    willChangeValue("isExecuting");
    executing_.store(true);
    didChangeValue("isExecuting");
    // An operation whose work throws is reported and still finishes, so its queue goes on.
    runReportingFailure("operation queue", [this] { main(); });
    // Both stores sit between the will and did announcements, so an observer told that either
    // property changed sees both flags updated. The isFinished announcement comes last because it
    // runs the completion block and takes the operation out of its queue.
    willChangeValue("isExecuting");
    willChangeValue("isFinished");
    executing_.store(false);
    finished_.store(true);
    didChangeValue("isExecuting");
    didChangeValue("isFinished");
}

void Operation::cancel() {
    if (cancelled_.load()) {
        return;
    }
    willChangeValue("isCancelled");
    cancelled_.store(true);
    didChangeValue("isCancelled");
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

std::function<void()> Operation::completionBlock() const {
    std::lock_guard lock(mutex_);
    return completion_;
}

void Operation::addObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observers_.push_back(std::move(observer));
}

void Operation::announce(std::string_view key, KeyChange change) {
    // Observers are called from a copy, without the lock, so one of them may add another; the
    // newcomer first hears the next announcement.
    std::vector<Observer> observers;
    {
        std::lock_guard lock(mutex_);
        observers = observers_;
    }
    for (auto& observer : observers) {
        observer(key, change);
    }
}

void Operation::didChangeValue(std::string_view key) {
    announce(key, KeyChange::did);
    // Copied because finishing clears queueHook_ while the hook is still running.
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = queueHook_;
    }
    // The exchange lets a single announcement through, so repeating isFinished does not run the
    // block again. The block runs before the hook, so the queue still counts the operation
    // meanwhile.
    if (key == "isFinished" && isFinished() && !completionRan_.exchange(true)) {
        if (auto completion = completionBlock()) {
            completion();
        }
    }
    if (hook) {
        hook(key);
    }
}

BlockOperation::BlockOperation(std::function<void()> block) {
    blocks_.push_back(std::move(block));
}

void BlockOperation::addExecutionBlock(std::function<void()> block) {
    std::lock_guard lock(blocksMutex_);
    blocks_.push_back(std::move(block));
}

void BlockOperation::main() {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard lock(blocksMutex_);
        blocks = blocks_;
    }
    for (auto& block : blocks) {
        block();
    }
}

// Held by shared_ptr so that posted jobs and operation hooks can use it after the OperationQueue
// is gone.
struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    explicit State(Executor& target_)
        : target(target_) {}

    // An operation not started yet waits until it announces that it is ready (or cancelled);
    // then it is queued among the ready ones, which start in the order they were added.
    enum class Phase { waiting, ready, started };
    struct Entry {
        std::shared_ptr<Operation> operation;
        std::uint64_t order = 0; // when it was added
        Phase phase = Phase::waiting;
    };
    using Entries = std::list<Entry>;

    Executor& target;
    mutable std::mutex mutex;
    mutable std::condition_variable emptied;
    Entries operations; // in order of adding; a finished one leaves from wherever it is
    std::unordered_map<const Operation*, Entries::iterator> index;
    std::map<std::uint64_t, Entries::iterator> ready; // by order of adding
    std::uint64_t added = 0;
    int running = 0;
    int maxConcurrent = kDefaultMaxConcurrentOperationCount;

    // A negative limit means none, and 0 starts nothing.
    bool atLimitLocked() const { return maxConcurrent >= 0 && running >= maxConcurrent; }

    // A cancelled operation may start even when not ready, since start is where it becomes
    // finished by default. Called under the queue's mutex, so an isReady override must not call
    // into the queue.
    static bool mayStart(const Operation& op) { return op.isReady() || op.isCancelled(); }

    // Moves a waiting operation that may start now among the ready ones.
    void admitIfReadyLocked(Entries::iterator entry) {
        if (entry->phase == Phase::waiting && mayStart(*entry->operation)) {
            entry->phase = Phase::ready;
            ready.emplace(entry->order, entry);
        }
    }

    // Starts ready operations, earliest added first, up to the limit. Operations still waiting
    // are never looked at, so each start costs the same however many of them there are.
    void pump() {
        // Picked under the lock but posted after it, because a started operation comes back
        // through finished, which locks the same mutex. With a limit of 3, 2 running and 4 ready,
        // one is picked and three stay ready.
        std::vector<std::shared_ptr<Operation>> toStart;
        {
            std::lock_guard lock(mutex);
            while (!ready.empty() && !atLimitLocked()) {
                const auto entry = ready.begin()->second;
                ready.erase(ready.begin());
                if (!mayStart(*entry->operation)) {
                    entry->phase = Phase::waiting; // no longer ready: waits for its next news
                    continue;
                }
                entry->phase = Phase::started;
                ++running;
                toStart.push_back(entry->operation);
            }
        }
        for (auto& op : toStart) {
            // An operation whose own start throws is reported and leaves the queue, so the
            // queue does not wait for it to finish.
            target.post([op, self = shared_from_this()] {
                if (!runReportingFailure("operation queue", [&op] { op->start(); })) {
                    self->finished(op.get());
                }
            });
        }
    }

    // Reached by an announcement or by a start that threw. When both happen, the second call finds
    // no index entry and returns, so the slot is given back once.
    void finished(Operation* op) {
        std::shared_ptr<Operation> keep; // released outside the lock
        {
            std::lock_guard lock(mutex);
            auto found = index.find(op);
            if (found == index.end()) {
                return;
            }
            Entry& entry = *found->second;
            keep = std::move(entry.operation);
            // An operation can finish without the queue having started it, and then it holds no
            // slot to give back.
            if (entry.phase == Phase::started) {
                --running;
            } else if (entry.phase == Phase::ready) {
                ready.erase(entry.order);
            }
            operations.erase(found->second);
            index.erase(found);
            {
                // Clearing the hook also breaks the ownership cycle from state to operation to
                // hook and back to state.
                std::lock_guard opLock(op->mutex_); // the queue lets go of the operation
                op->queueHook_ = nullptr;
            }
            if (operations.empty()) {
                emptied.notify_all();
            }
        }
        pump();
    }

    void changed(Operation* op, std::string_view key) {
        if (key == "isFinished" && op->isFinished()) {
            finished(op);
        } else if (key == "isReady" || key == "isCancelled") {
            {
                std::lock_guard lock(mutex);
                if (auto found = index.find(op); found != index.end()) {
                    admitIfReadyLocked(found->second);
                }
            }
            pump();
        }
    }
};

OperationQueue::OperationQueue(Executor& target)
    : state_(std::make_shared<State>(target)) {}

OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    {
        // The hook goes in first: changed ignores readiness announced before the entry exists, but
        // admitIfReadyLocked below reads the current state, so that news is not lost.
        std::lock_guard opLock(operation->mutex_);
        operation->queueHook_ = [state = state_, op = operation.get()](std::string_view key) {
            state->changed(op, key);
        };
    }
    {
        std::lock_guard lock(state_->mutex);
        const Operation* key = operation.get();
        auto entry = state_->operations.insert(state_->operations.end(),
                                               State::Entry{std::move(operation), state_->added++});
        state_->index.emplace(key, entry);
        state_->admitIfReadyLocked(entry);
    }
    state_->pump();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
    // Walks a snapshot with the lock released, since cancel comes back through the hook and locks
    // the mutex.
    for (auto& op : operations()) {
        op->cancel();
    }
    state_->pump();
}

// Lowering the limit stops nothing: with 4 running and a new limit of 2, the next start waits
// until 1 is left.
void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->maxConcurrent = count;
    }
    state_->pump();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->operations.size();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<Operation>> all;
    all.reserve(state_->operations.size());
    for (const auto& entry : state_->operations) {
        all.push_back(entry.operation);
    }
    return all;
}

void OperationQueue::waitUntilAllOperationsAreFinished() const {
    std::unique_lock lock(state_->mutex);
    if (!state_->operations.empty()) {
        // Made only when there is something to wait for, so an empty queue does not involve the
        // pool.
        ScopedBlockingCall blocking;
        state_->emptied.wait(lock, [this] { return state_->operations.empty(); });
    }
}

} // namespace sys
