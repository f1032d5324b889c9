/*
 * Both forms of work end up in one first-in, first-out list, closures being wrapped as block
 * operations so that running and cancelling treat them alike.
 */
#include "libs/storage/TorvChronel/TestQueue.hpp"

namespace torvchronel {

void TestQueue::add(std::function<void()> work) {
    sequence_.check("A TestQueue");
    operations_.push_back(std::make_shared<sys::BlockOperation>(std::move(work)));
}

void TestQueue::add(std::shared_ptr<sys::Operation> operation) {
    sequence_.check("A TestQueue");
    operations_.push_back(std::move(operation));
}

void TestQueue::cancelAllOperations() {
    sequence_.check("A TestQueue");
    // Walks a copy, so a change to operations_ during cancel() cannot invalidate the iteration.
    const auto held = operations_;
    for (const auto& operation : held) {
        operation->cancel();
    }
    while (!operations_.empty()) {
        const auto first = operations_.front();
        if (auto completion = first->completionBlock()) {
            completion();
        }
        operations_.pop_front();
    }
}

void TestQueue::runNextOperation() {
    sequence_.check("A TestQueue");
    if (operations_.empty()) {
        return;
    }
    // Taken off the list before it starts, so work that calls back into this queue finds only the
    // operations behind it.
    const auto next = std::move(operations_.front());
    operations_.pop_front();
    next->start();
}

} // namespace torvchronel
