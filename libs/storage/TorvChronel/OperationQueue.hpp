// The live queue: the runtime's operation queue, each call forwarded at once.
#pragma once

#include "libs/storage/TorvChronel/Queue.hpp"

namespace torvchronel {

class OperationQueue : public Queue {
public:
    void add(std::function<void()> work) override { queue_.addOperation(std::move(work)); }
    void add(std::shared_ptr<sys::Operation> operation) override {
        queue_.addOperation(std::move(operation));
    }
    void cancelAllOperations() override { queue_.cancelAllOperations(); }

    // For the queue's own settings, such as how many operations run at a time.
    sys::OperationQueue& operationQueue() { return queue_; }

private:
    sys::OperationQueue queue_;
};

} // namespace torvchronel
