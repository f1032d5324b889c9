// The lightest lock: one 32-bit word inside the object, nothing allocated per use, waiters
// parked on the word itself. Not recursive.
#pragma once

#include "libs/foundation/OSCompatibleLocking.hpp"

#include <atomic>
#include <cstdint>

namespace tamblin {

// A thread must not call lock() again while it holds the lock.
class UnfairLock final : public OSCompatibleLocking {
public:
    UnfairLock() = default;
    UnfairLock(const UnfairLock&) = delete;
    UnfairLock& operator=(const UnfairLock&) = delete;

    void lock() override;
    void unlock() override;
    bool tryLock() override;

private:
    enum : std::uint32_t { unlocked = 0, locked = 1, lockedWithWaiters = 2 };

    std::atomic<std::uint32_t> monitor{unlocked};
};

} // namespace tamblin
