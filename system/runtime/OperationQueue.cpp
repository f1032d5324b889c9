#include "system/runtime/OperationQueue.hpp"

#include <algorithm>

namespace sys {

void Operation::start() {
    if (is_cancelled()) {
        will_change_value("isFinished");
        finished_.store(true);
        did_change_value("isFinished");
        return;
    }
    will_change_value("isExecuting");
    executing_.store(true);
    did_change_value("isExecuting");
    main();
    will_change_value("isExecuting");
    will_change_value("isFinished");
    executing_.store(false);
    finished_.store(true);
    did_change_value("isExecuting");
    did_change_value("isFinished");
}

void Operation::cancel() {
    if (cancelled_.load()) {
        return;
    }
    will_change_value("isCancelled");
    cancelled_.store(true);
    did_change_value("isCancelled");
}

void Operation::set_completion_block(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

std::function<void()> Operation::completion_block() const {
    std::lock_guard lock(mutex_);
    return completion_;
}

void Operation::add_observer(Observer observer) {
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

void Operation::did_change_value(std::string_view key) {
    announce(key, KeyChange::did);
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = queue_hook_;
    }
    if (key == "isFinished" && is_finished() && !completion_ran_.exchange(true)) {
        if (auto completion = completion_block()) {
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

void BlockOperation::add_execution_block(std::function<void()> block) {
    std::lock_guard lock(blocks_mutex_);
    blocks_.push_back(std::move(block));
}

void BlockOperation::main() {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard lock(blocks_mutex_);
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
    int max_concurrent = kDefaultMaxConcurrentOperationCount;

    bool is_started(const Operation* op) const {
        return std::find(started.begin(), started.end(), op) != started.end();
    }

    void pump() {
        std::vector<std::shared_ptr<Operation>> to_start;
        {
            std::lock_guard lock(mutex);
            for (auto& op : operations) {
                if (max_concurrent >= 0 && running >= max_concurrent) {
                    break;
                }
                if (is_started(op.get()) || !(op->is_ready() || op->is_cancelled())) {
                    continue;
                }
                started.push_back(op.get());
                ++running;
                to_start.push_back(op);
            }
        }
        for (auto& op : to_start) {
            target.post([op] { op->start(); });
        }
    }

    void changed(Operation* op, std::string_view key) {
        if (key == "isFinished" && op->is_finished()) {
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
                    std::lock_guard op_lock(op->mutex_); // the queue lets go of the operation
                    op->queue_hook_ = nullptr;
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

void OperationQueue::add_operation(std::shared_ptr<Operation> operation) {
    {
        std::lock_guard op_lock(operation->mutex_);
        operation->queue_hook_ = [state = state_, op = operation.get()](std::string_view key) {
            state->changed(op, key);
        };
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->operations.push_back(std::move(operation));
    }
    state_->pump();
}

void OperationQueue::add_operation(std::function<void()> block) {
    add_operation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::cancel_all_operations() {
    for (auto& op : operations()) {
        op->cancel();
    }
    state_->pump();
}

void OperationQueue::set_max_concurrent_operation_count(int count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->max_concurrent = count;
    }
    state_->pump();
}

int OperationQueue::max_concurrent_operation_count() const {
    std::lock_guard lock(state_->mutex);
    return state_->max_concurrent;
}

std::size_t OperationQueue::operation_count() const {
    std::lock_guard lock(state_->mutex);
    return state_->operations.size();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(state_->mutex);
    return state_->operations;
}

void OperationQueue::wait_until_all_operations_are_finished() const {
    std::unique_lock lock(state_->mutex);
    state_->emptied.wait(lock, [this] { return state_->operations.empty(); });
}

} // namespace sys
