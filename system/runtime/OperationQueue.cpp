#include "system/runtime/OperationQueue.hpp"

#include "system/runtime/ScopedBlockingCall.hpp"

#include <algorithm>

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

    Executor& target;
    mutable std::mutex mutex;
    mutable std::condition_variable emptied;
    std::vector<std::shared_ptr<Operation>> operations; // in order of adding
    std::vector<const Operation*> started;
    int running = 0;
    int maxConcurrent = kDefaultMaxConcurrentOperationCount;

    bool isStarted(const Operation* op) const {
        return std::find(started.begin(), started.end(), op) != started.end();
    }

    void pump() {
        std::vector<std::shared_ptr<Operation>> toStart;
        {
            std::lock_guard lock(mutex);
            for (auto& op : operations) {
                if (maxConcurrent >= 0 && running >= maxConcurrent) {
                    break;
                }
                if (isStarted(op.get()) || !(op->isReady() || op->isCancelled())) {
                    continue;
                }
                started.push_back(op.get());
                ++running;
                toStart.push_back(op);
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
                auto found = std::find_if(operations.begin(), operations.end(),
                                          [op](auto& o) { return o.get() == op; });
                if (found == operations.end()) {
                    return;
                }
                keep = std::move(*found);
                operations.erase(found);
                {
                    std::lock_guard opLock(op->mutex_); // the queue lets go of the operation
                    op->queueHook_ = nullptr;
                }
                auto s = std::find(started.begin(), started.end(), op);
                if (s != started.end()) {
                    started.erase(s);
                    --running;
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
        state_->operations.push_back(std::move(operation));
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
    return state_->operations;
}

void OperationQueue::waitUntilAllOperationsAreFinished() const {
    std::unique_lock lock(state_->mutex);
    if (!state_->operations.empty()) {
        ScopedBlockingCall blocking;
        state_->emptied.wait(lock, [this] { return state_->operations.empty(); });
    }
}

} // namespace sys
