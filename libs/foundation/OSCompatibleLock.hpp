// The plain lock the libraries keep next to their mutable state: lock() before and unlock()
// after each read or change. It always works through an UnfairLock, so it is not recursive.
#pragma once

#include "libs/foundation/OSCompatibleLocking.hpp"

#include <memory>

namespace tamblin {

// A reference type: share it by reference, never copy it.
class OSCompatibleLock final : public OSCompatibleLocking {
public:
    OSCompatibleLock();
    OSCompatibleLock(const OSCompatibleLock&) = delete;
    OSCompatibleLock& operator=(const OSCompatibleLock&) = delete;

    void lock() override { locking->lock(); }
    void unlock() override { locking->unlock(); }
    bool tryLock() override { return locking->tryLock(); }

private:
    const std::unique_ptr<OSCompatibleLocking> locking;
};

} // namespace tamblin
