// A queue for tests: it keeps what is added and runs nothing until asked, on the asking thread.
#pragma once

#include "libs/storage/TorvChronel/Queue.hpp"
#include "system/runtime/SequenceChecker.hpp"

#include <cstddef>
#include <deque>

namespace torvchronel {

// For one thread at a time (checked in builds with sequence checks); it takes no lock. Operations
// still held when it is destroyed are released without running.
class TestQueue : public Queue {
public:
    void add(std::function<void()> work) override;
    void add(std::shared_ptr<sys::Operation> operation) override;
    // Marks every held operation cancelled, then calls each one's completion block in order
    // (work those blocks add is drained the same way) and empties the list; no operation is
    // started.
    void cancelAllOperations() override;

    // Removes the first operation and starts it on this thread; does nothing when empty.
    void runNextOperation();
    std::size_t operationCount() const { return operations_.size(); }
    bool isEmpty() const { return operations_.empty(); }

private:
    std::deque<std::shared_ptr<sys::Operation>> operations_;
    sys::SequenceChecker sequence_;
};

} // namespace torvchronel
