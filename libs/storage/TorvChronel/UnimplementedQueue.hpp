// A queue for a dependency a test does not expect to be used: any use stops the program.
#pragma once

#include "libs/storage/TorvChronel/Queue.hpp"

namespace torvchronel {

class UnimplementedQueue : public Queue {
public:
    void add(std::function<void()> work) override;
    void add(std::shared_ptr<sys::Operation> operation) override;
    void cancelAllOperations() override;
};

} // namespace torvchronel
