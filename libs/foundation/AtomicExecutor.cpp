#include "libs/foundation/AtomicExecutor.hpp"

namespace tamblin {

bool AtomicExecutor::isBusy() const {
    const std::scoped_lock lock(mutex);
    return busy;
}

bool AtomicExecutor::waitForTurn(std::coroutine_handle<> frame, sys::Executor* executor) {
    const std::scoped_lock lock(mutex);
    if (!busy) {
        busy = true;
        return false;
    }
    continuations.push_back({frame, executor});
    return true;
}

void AtomicExecutor::handOver() {
    Waiter next;
    {
        const std::scoped_lock lock(mutex);
        if (continuations.empty()) {
            busy = false;
            return;
        }
        next = continuations.front();
        continuations.pop_front();
    }
    sys::detail::resumeLater(*next.executor, next.frame);
}

} // namespace tamblin
