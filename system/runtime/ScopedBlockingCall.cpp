/*
 * Tells the current thread's pool, if it has one, when a wait begins and ends; a per-thread depth
 * count makes nested scopes report once.
 */
#include "system/runtime/ScopedBlockingCall.hpp"

#include "system/runtime/ThreadPool.hpp"

namespace sys {
namespace {

thread_local int blockingDepth = 0;

} // namespace

ScopedBlockingCall::ScopedBlockingCall() {
    if (blockingDepth++ == 0) {
        pool_ = ThreadPool::ofThisThread();
        if (pool_) {
            pool_->beginBlocking();
        }
    }
}

ScopedBlockingCall::~ScopedBlockingCall() {
    --blockingDepth;
    if (pool_) {
        pool_->endBlocking();
    }
}

} // namespace sys
