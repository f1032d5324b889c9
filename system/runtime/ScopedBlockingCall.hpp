// Stands for the dispatch pool's handling of blocked workers: a job that is about to wait
// synchronously says so, and the pool keeps running other jobs meanwhile.
#pragma once

namespace sys {

class ThreadPool;

/// Marks the calling thread as blocked for the scope's life: on a worker of a `ThreadPool`
/// (a job of the pool, or of a serial queue on it), the pool adds a worker for as long as the
/// wait lasts, so that jobs blocked on each other cannot take every thread; the extra worker
/// retires once it is no longer needed. Elsewhere it does nothing. Scopes nest on one thread.
///
///     sys::ScopedBlockingCall blocking;
///     done.wait(lock, [&] { return finished; });
class ScopedBlockingCall {
public:
    ScopedBlockingCall();
    ~ScopedBlockingCall();
    ScopedBlockingCall(const ScopedBlockingCall&) = delete;
    ScopedBlockingCall& operator=(const ScopedBlockingCall&) = delete;

private:
    ThreadPool* pool_ = nullptr; // set on the outermost scope of a pool worker
};

} // namespace sys
