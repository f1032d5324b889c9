#include "libs/foundation/UnfairLock.hpp"

namespace tamblin {

void UnfairLock::lock() {
    std::uint32_t expected = unlocked;
    if (monitor.compare_exchange_strong(expected, locked, std::memory_order_acquire)) {
        return;
    }
    // Contended: mark the word as having waiters, and sleep on it until a release finds it free
    // for us. Taking it as lockedWithWaiters keeps later releases waking the others.
    while (monitor.exchange(lockedWithWaiters, std::memory_order_acquire) != unlocked) {
        monitor.wait(lockedWithWaiters, std::memory_order_relaxed);
    }
}

void UnfairLock::unlock() {
    if (monitor.exchange(unlocked, std::memory_order_release) == lockedWithWaiters) {
        monitor.notify_one();
    }
}

bool UnfairLock::tryLock() {
    std::uint32_t expected = unlocked;
    return monitor.compare_exchange_strong(expected, locked, std::memory_order_acquire);
}

} // namespace tamblin
