/*
 * Drives an operation from start to finish around a block that reports its own end. Each state
 * flag is stored between a willChangeValue and a didChangeValue call for its key.
 */
#include "libs/foundation/AsyncBlockOperation.hpp"

#include "system/runtime/Fatal.hpp"

#include <memory>

namespace tamblin {

AsyncBlockOperation::AsyncBlockOperation(Block block_)
    : block(std::move(block_)) {}

// Readiness is checked first, so even a cancelled or finished operation stops the program if it is
// not ready.
void AsyncBlockOperation::start() {
    if (!isReady()) {
        sys::fatal("Operation is not ready to be started");
    }
    if (isExecuting()) {
        sys::fatal("Operation is already executing");
    }
    if (isFinished()) {
        return;
    }
    if (isCancelled()) {
        setFinished(true);
        return;
    }
    // Must come before the block, which may call its completion at once; set afterwards, it would
    // leave a finished operation executing.
    setExecuting(true);
    auto self = std::static_pointer_cast<AsyncBlockOperation>(shared_from_this());
    block([self] {
        self->setExecuting(false);
        self->setFinished(true);
    });
}

void AsyncBlockOperation::setExecuting(bool executing) {
    willChangeValue("isExecuting");
    _executing.store(executing);
    didChangeValue("isExecuting");
}

void AsyncBlockOperation::setFinished(bool finished) {
    willChangeValue("isFinished");
    _finished.store(finished);
    didChangeValue("isFinished");
}

} // namespace tamblin
