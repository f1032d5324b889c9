#include "libs/storage/TorvChronel/TestQueue.hpp"

namespace torvchronel {

void TestQueue::add(std::function<void()> work) {
    operations_.push_back(std::make_shared<sys::BlockOperation>(std::move(work)));
}

void TestQueue::add(std::shared_ptr<sys::Operation> operation) {
    operations_.push_back(std::move(operation));
}

void TestQueue::cancelAllOperations() {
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
    if (operations_.empty()) {
        return;
    }
    const auto next = std::move(operations_.front());
    operations_.pop_front();
    next->start();
}

} // namespace torvchronel
