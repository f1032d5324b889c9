#include "system/runtime/OperationQueue.hpp"

#include "system/runtime/ScopedBlockingCall.hpp"

#include <list>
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
    main();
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
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = queueHook_;
    }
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

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    explicit State(Executor& target_)
        : target(target_) {}

    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started = false;
        std::list<std::list<Entry>::iterator>::iterator waiting; // valid while not started
    };
    using Entries = std::list<Entry>;

    Executor& target;
    mutable std::mutex mutex;
    mutable std::condition_variable emptied;
    Entries operations; // in order of adding; a finished one leaves from wherever it is
    std::unordered_map<const Operation*, Entries::iterator> index;
    std::list<Entries::iterator> notStarted; // in order of adding
    int running = 0;
    int maxConcurrent = kDefaultMaxConcurrentOperationCount;

    bool atLimitLocked() const { return maxConcurrent >= 0 && running >= maxConcurrent; }

    // Starts the operations that may start, earliest added first. Only operations not started
    // yet are looked at, and none once the limit is reached.
    void pump() {
        std::vector<std::shared_ptr<Operation>> toStart;
        {
            std::lock_guard lock(mutex);
            for (auto it = notStarted.begin(); it != notStarted.end() && !atLimitLocked();) {
                Entry& entry = **it;
                if (!(entry.operation->isReady() || entry.operation->isCancelled())) {
                    ++it;
                    continue;
                }
                entry.started = true;
                ++running;
                toStart.push_back(entry.operation);
                it = notStarted.erase(it);
            }
        }
        for (auto& op : toStart) {
            target.post([op] { op->start(); });
        }
    }

    void changed(Operation* op, std::string_view key) {
        if (key == "isFinished" && op->isFinished()) {
            std::shared_ptr<Operation> keep; // released outside the lock
            {
                std::lock_guard lock(mutex);
                auto found = index.find(op);
                if (found == index.end()) {
                    return;
                }
                Entry& entry = *found->second;
                keep = std::move(entry.operation);
                if (entry.started) {
                    --running;
                } else {
                    notStarted.erase(entry.waiting);
                }
                operations.erase(found->second);
                index.erase(found);
                {
                    std::lock_guard opLock(op->mutex_); // the queue lets go of the operation
                    op->queueHook_ = nullptr;
                }
                if (operations.empty()) {
                    emptied.notify_all();
                }
            }
            pump();
        } else if (key == "isReady" || key == "isCancelled") {
            pump();
        }
    }
};

OperationQueue::OperationQueue(Executor& target)
    : state_(std::make_shared<State>(target)) {}

OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    {
        std::lock_guard opLock(operation->mutex_);
        operation->queueHook_ = [state = state_, op = operation.get()](std::string_view key) {
            state->changed(op, key);
        };
    }
    {
        std::lock_guard lock(state_->mutex);
        const Operation* key = operation.get();
        auto entry = state_->operations.insert(state_->operations.end(),
                                               State::Entry{std::move(operation), false, {}});
        entry->waiting = state_->notStarted.insert(state_->notStarted.end(), entry);
        state_->index.emplace(key, entry);
    }
    state_->pump();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
    for (auto& op : operations()) {
        op->cancel();
    }
    state_->pump();
}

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
        ScopedBlockingCall blocking;
        state_->emptied.wait(lock, [this] { return state_->operations.empty(); });
    }
}

} // namespace sys
