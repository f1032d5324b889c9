// The locking protocol the libraries' locks share: take, release, and take only if free.
#pragma once

namespace tamblin {

// lock() waits until the lock is free and takes it; unlock() releases it (from the thread that
// took it); tryLock() takes it only when it is free and answers whether it did, never waiting.
// lock() and unlock() make every lock usable with std::scoped_lock and std::unique_lock.
class OSCompatibleLocking {
public:
    virtual ~OSCompatibleLocking() = default;

    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual bool tryLock() = 0;
};

} // namespace tamblin
