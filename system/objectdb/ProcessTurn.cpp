#include "system/objectdb/ProcessTurn.hpp"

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
    Clock::duration pause = firstLook_;
    for (;;) {
        if (waiter.granted) {
            return true; // the one before made this thread the holder and took it off the queue
        }
        if (!held_ && waiting_.front() == &waiter) {
            leave(waiter);
            hold(me, Clock::now());
            return true;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            leave(waiter);
            return false;
        }
        if (waiting_.front() == &waiter) {
            waiter.wake.wait_until(guard, std::min(deadline, now + pause));
            pause = std::min(pause * 2, longestLook_);
        } else {
            waiter.wake.wait_until(guard, deadline); // woken when it comes first
        }
    }
}

void ProcessTurn::release() {
    const std::lock_guard guard(mutex_);
    const auto now = Clock::now();
    if (waiting_.empty() || now - heldSince_ < slice_) {
        // The holder may take the turn back; else the first waiter finds it free when it looks.
        held_ = false;
        return;
    }
    handToFirstWaiter(now);
}

void ProcessTurn::passOn() {
    const std::lock_guard guard(mutex_);
    if (!held_ && !waiting_.empty() && lastHolder_ == std::this_thread::get_id()) {
        handToFirstWaiter(Clock::now());
    }
}

bool ProcessTurn::heldByThisThread() const {
    const std::lock_guard guard(mutex_);
    return held_ && holder_ == std::this_thread::get_id();
}

bool ProcessTurn::someoneWaits() const {
    const std::lock_guard guard(mutex_);
    return !waiting_.empty();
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

// A granted waiter is woken under the mutex: it cannot have left, and its wake-up gone with it,
// before.
void ProcessTurn::handToFirstWaiter(Clock::time_point now) {
    Waiter& first = *waiting_.front();
    leave(first);
    first.granted = true;
    hold(first.thread, now);
    first.wake.notify_one();
}

// The waiter that comes first is woken to start looking at the turn.
void ProcessTurn::leave(Waiter& waiter) {
    const bool wasFirst = waiting_.front() == &waiter;
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &waiter));
    if (wasFirst && !waiting_.empty()) {
        waiting_.front()->wake.notify_one();
    }
}

} // namespace sys::objectdb
