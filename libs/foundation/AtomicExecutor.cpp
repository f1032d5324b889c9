/*
 * Grants the executor to one caller at a time: waitForTurn takes it or queues the caller, and
 * handOver wakes the longest waiter while busy stays true.
 */
#include "libs/foundation/AtomicExecutor.hpp"

namespace tamblin {

bool AtomicExecutor::isBusy() const {
    const std::scoped_lock lock(mutex);
    return busy;
}

bool AtomicExecutor::waitForTurn(sys::Continuation waiter) {
    const std::scoped_lock lock(mutex);
    if (!busy) {
        busy = true;
        return false;
    }
    continuations.push_back(waiter);
    return true;
}

void AtomicExecutor::handOver() {
    sys::Continuation next;
    {
        const std::scoped_lock lock(mutex);
        if (continuations.empty()) {
            busy = false;
            return;
        }
        next = continuations.front();
        continuations.pop_front();
    }
    // Resumed outside the lock, since the woken job may reach handOver and lock the same mutex.
    next.resume();
}

} // namespace tamblin
