// Where a library queues its units of work, replaceable so that tests can run them by hand.
#pragma once

#include "system/runtime/OperationQueue.hpp"

#include <functional>
#include <memory>

namespace torvchronel {

class Queue {
public:
    virtual ~Queue() = default;

    // Runs the closure as a queued unit of work.
    virtual void add(std::function<void()> work) = 0;
    virtual void add(std::shared_ptr<sys::Operation> operation) = 0;
    virtual void cancelAllOperations() = 0;
};

} // namespace torvchronel
