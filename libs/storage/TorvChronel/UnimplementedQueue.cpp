/*
 * Each override goes straight to sys::fatal with text naming the overload that was called, which
 * tells a closure from an operation in the failure.
 */
#include "libs/storage/TorvChronel/UnimplementedQueue.hpp"

#include "system/runtime/Fatal.hpp"

namespace torvchronel {

void UnimplementedQueue::add(std::function<void()>) {
    sys::fatal("", "TorvChronel/UnimplementedQueue, add(_:) with a closure");
}

void UnimplementedQueue::add(std::shared_ptr<sys::Operation>) {
    sys::fatal("", "TorvChronel/UnimplementedQueue, add(_:) with an operation");
}

void UnimplementedQueue::cancelAllOperations() {
    sys::fatal("", "TorvChronel/UnimplementedQueue, cancelAllOperations()");
}

} // namespace torvchronel
