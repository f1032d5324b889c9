#include "libs/foundation/AsyncBlockOperation.hpp"

#include "system/runtime/Fatal.hpp"

#include <memory>

namespace tamblin {

AsyncBlockOperation::AsyncBlockOperation(Block block_)
    : block(std::move(block_)) {}

void AsyncBlockOperation::start() {
    if (!is_ready()) {
        sys::fatal("Operation is not ready to be started");
    }
    if (is_executing()) {
        sys::fatal("Operation is already executing");
    }
    if (is_finished()) {
        return;
    }
    if (is_cancelled()) {
        setFinished(true);
        return;
    }
    setExecuting(true);
    auto self = std::static_pointer_cast<AsyncBlockOperation>(shared_from_this());
    block([self] {
        self->setExecuting(false);
        self->setFinished(true);
    });
}

void AsyncBlockOperation::setExecuting(bool executing) {
    will_change_value("isExecuting");
    _executing.store(executing);
    did_change_value("isExecuting");
}

void AsyncBlockOperation::setFinished(bool finished) {
    will_change_value("isFinished");
    _finished.store(finished);
    did_change_value("isFinished");
}

} // namespace tamblin
