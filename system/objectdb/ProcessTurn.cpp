#include "system/objectdb/ProcessTurn.hpp"

#include <algorithm>

namespace sys::objectdb {

bool ProcessTurn::take(Clock::time_point deadline) {
    const auto me = std::this_thread::get_id();
    std::unique_lock guard(mutex_);
    // A free turn goes to the thread that let it go, taking it back, or to the first waiter.
    if (!held_ && (waiting_.empty() || lastHolder_ == me)) {
        hold(me, Clock::now());
        return true;
    }
    Waiter waiter;
    waiter.thread = me;
    waiting_.push_back(&waiter);
    for (;;) {
        if (waiter.granted) {
            return true; // the one before made this thread the holder and took it off the queue
        }
        if (!held_ && waiting_.front() == &waiter) {
            leave(waiter);
            hold(me, Clock::now());
            return true;
        }
        if (Clock::now() >= deadline) {
            leave(waiter);
            return false;
        }
        waiter.wake.wait_until(guard, deadline);
    }
}

// The first waiter is woken under the mutex: it cannot have left, and its wake-up gone with it,
// before.
void ProcessTurn::release() {
    const std::lock_guard guard(mutex_);
    if (waiting_.empty()) {
        held_ = false;
        return;
    }
    Waiter& first = *waiting_.front();
    const auto now = Clock::now();
    if (now - heldSince_ < slice_) {
        // The holder may take the turn back before the first waiter does.
        held_ = false;
    } else {
        leave(first);
        first.granted = true;
        hold(first.thread, now);
    }
    first.wake.notify_one();
}

bool ProcessTurn::heldByThisThread() const {
    const std::lock_guard guard(mutex_);
    return held_ && holder_ == std::this_thread::get_id();
}

void ProcessTurn::hold(std::thread::id thread, Clock::time_point now) {
    held_ = true;
    holder_ = thread;
    // A slice starts when the turn changes hands or is taken while no one waits.
    if (thread != lastHolder_ || waiting_.empty()) {
        lastHolder_ = thread;
        heldSince_ = now;
    }
}

void ProcessTurn::leave(Waiter& waiter) {
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &waiter));
}

} // namespace sys::objectdb
