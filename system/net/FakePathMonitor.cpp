/*
 * Keeps a current path and posts it with a copy of the handler, once at the start and then at each
 * report until cancelled. One mutex guards the state and is held while posting, so updates are
 * posted in the order the path changed.
 */
#include "system/net/FakePathMonitor.hpp"

#include "system/runtime/Fatal.hpp"

namespace sys::net {

FakePathMonitor::FakePathMonitor(NetworkPath initial)
    : current_(std::move(initial)) {}

void FakePathMonitor::start(Executor& queue, UpdateHandler handler) {
    std::lock_guard lock(mutex_);
    if (queue_) {
        fatal("FakePathMonitor started twice");
    }
    queue_ = &queue;
    handler_ = std::move(handler);
    if (!isCancelled_) {
        // Reports made before the start are not queued: after two of them, only the second path is
        // posted here.
        queue.post([handler = handler_, path = current_] { handler(path); });
    }
}

NetworkPath FakePathMonitor::currentPath() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void FakePathMonitor::cancel() {
    std::lock_guard lock(mutex_);
    isCancelled_ = true;
}

void FakePathMonitor::report(NetworkPath path) {
    std::lock_guard lock(mutex_);
    current_ = std::move(path);
    if (queue_ && !isCancelled_) {
        queue_->post([handler = handler_, path = current_] { handler(path); });
    }
}

bool FakePathMonitor::isStarted() const {
    std::lock_guard lock(mutex_);
    return queue_ != nullptr;
}

bool FakePathMonitor::isCancelled() const {
    std::lock_guard lock(mutex_);
    return isCancelled_;
}

} // namespace sys::net
