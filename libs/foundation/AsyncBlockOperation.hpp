// An asynchronous operation running a block that calls back, from any thread, when its work is
// done. Hold it in a std::shared_ptr, as queues do: the completion callback keeps it alive.
#pragma once

#include "system/runtime/OperationQueue.hpp"

#include <atomic>
#include <functional>

namespace tamblin {

class AsyncBlockOperation : public sys::Operation {
public:
    using Completion = std::function<void()>;
    using Block = std::function<void(Completion)>;

    explicit AsyncBlockOperation(Block block);

    bool isAsynchronous() const override { return true; }
    bool isExecuting() const override { return _executing.load(); }
    bool isFinished() const override { return _finished.load(); }

    // Starting one that is not ready or already executing stops the program; a finished one
    // stays as it is; a cancelled one finishes without running the block. Otherwise it is
    // executing until the block calls its completion, which makes it not executing, then
    // finished. Returns without waiting for the block.
    void start() override;

private:
    void setExecuting(bool executing);
    void setFinished(bool finished);

    const Block block;
    std::atomic<bool> _executing{false};
    std::atomic<bool> _finished{false};
};

} // namespace tamblin
