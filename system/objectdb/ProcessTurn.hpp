// The writers' turn of one database file among the threads of this process.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sys::objectdb {

// One thread at a time holds the turn. A thread that lets the turn go may take it back at once,
// so that one that commits again and again keeps its connection's cache and its core warm, as a
// process that takes the lock file back does. Others queue, oldest first, and sleep. A release
// wakes no one: the first waiter looks at the turn again after a pause that starts at
// `firstLook` and doubles up to `longestLook`, so it takes a turn its holder does not take back
// within that pause, and a holder that commits again and again is not slowed by a wake-up at
// every commit. A holder that has had the turn for `slice` while others wait hands it, at its
// next release, straight to the first waiter and wakes it: every waiter gets the turn within a
// slice and a transaction for each one ahead of it. The slice is long beside a hand-over, which
// wakes a sleeping thread that then reads again what the one before wrote (about half a
// millisecond, while no one commits), so that hand-overs take a few percent of the turn's time
// even when every commit waits for the disk; a process that lets the lock file go takes it back
// without any. A thread whose connection closes will not take the turn back: a turn it let go
// last goes to the first waiter then, as at the end of a slice, instead of at that waiter's next
// look.
class ProcessTurn {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr Clock::duration defaultSlice = std::chrono::milliseconds(50);
    static constexpr Clock::duration defaultFirstLook = std::chrono::microseconds(50);
    static constexpr Clock::duration defaultLongestLook = std::chrono::milliseconds(1);

    explicit ProcessTurn(Clock::duration slice = defaultSlice,
                         Clock::duration firstLook = defaultFirstLook,
                         Clock::duration longestLook = defaultLongestLook)
        : slice_(slice)
        , firstLook_(firstLook)
        , longestLook_(std::max(firstLook, longestLook)) {}
    ProcessTurn(const ProcessTurn&) = delete;
    ProcessTurn& operator=(const ProcessTurn&) = delete;

    // Waits for the turn until `deadline`; false, without the turn, when it did not come. The
    // calling thread must not hold it.
    bool take(Clock::time_point deadline);
    void release();
    // The calling thread's connection to the file closes: if this thread let the turn go last
    // and no one has taken it since, the first waiter gets it now.
    void passOn();
    bool heldByThisThread() const;
    bool someoneWaits() const;

private:
    struct Waiter {
        std::thread::id thread;
        std::condition_variable wake;
        bool granted = false;
    };

    void hold(std::thread::id thread, Clock::time_point now);
    void handToFirstWaiter(Clock::time_point now);
    void leave(Waiter& waiter);

    const Clock::duration slice_;
    const Clock::duration firstLook_;
    const Clock::duration longestLook_;
    mutable std::mutex mutex_;
    bool held_ = false;
    std::thread::id holder_;
    // The thread that held the turn last, and since when its slice runs.
    std::thread::id lastHolder_;
    Clock::time_point heldSince_;
    std::deque<Waiter*> waiting_; // oldest first
};

} // namespace sys::objectdb
