// Stands for the main thread's run loop and the main dispatch queue.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace sys {

/// What `MainLoop::runUntil` throws when its condition does not hold in time.
class WaitTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MainLoop;

/// Posts to one main loop for as long as that loop lives, from any thread: once the loop is
/// destroyed, each post drops its job. For work on other threads that may report after the loop
/// it reports to is gone (a test's loop, which ends with its test).
class MainLoopAddress {
public:
    explicit MainLoopAddress(MainLoop& loop)
        : loop_(&loop) {}
    MainLoopAddress(const MainLoopAddress&) = delete;
    MainLoopAddress& operator=(const MainLoopAddress&) = delete;

    /// Queues `job` on the loop; false (the job destroyed unrun) once the loop is gone.
    bool post(Job job);

private:
    friend class MainLoop;
    void clear();

    std::mutex mutex_;
    MainLoop* loop_;
};

/// The main thread's loop: jobs posted now or after a delay, run one at a time on the main
/// thread. The app runs the process-wide loop with `run()`; a test makes a `TestMainLoop` (a
/// virtual clock it pumps with `runUntilIdle()` and `advance()`), which is the current main
/// loop while it lives.
class MainLoop : public Executor {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<Clock, Duration>;
    using TimerId = std::uint64_t;

    enum class Time {
        real,   ///< the steady clock; `run()` waits for due timers
        manual, ///< a virtual clock that only `advance()` moves, starting at TimePoint{}
    };

    /// A loop whose main thread is the calling thread.
    explicit MainLoop(Time time = Time::real);
    /// Jobs still queued are destroyed without running.
    ~MainLoop() override;
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    /// The current main loop: the innermost living `TestMainLoop`, else the process-wide loop,
    /// whose main thread is the thread that started the program.
    static MainLoop& current();

    /// Queues the job to run on the main thread; callable from any thread.
    void post(Job job) override;
    /// This loop's address: posts through it reach this loop while it lives and are dropped
    /// after, so it may be kept by what outlives the loop.
    const std::shared_ptr<MainLoopAddress>& address() const noexcept { return address_; }
    /// Queues the job to run once `delay` has passed on this loop's clock; the answer cancels it.
    TimerId postAfter(Duration delay, Job job);
    /// Removes a job queued by `postAfter` that has not started; true when it was removed.
    bool cancel(TimerId id);

    /// True on this loop's main thread.
    bool isMainThread() const noexcept { return std::this_thread::get_id() == mainThread_; }
    bool runningInThisThread() const override { return isMainThread(); }

    /// Runs `f` on the main thread and answers its result (or rethrows its exception); runs it
    /// inline when already there, else posts it and blocks the caller until it has run. The main
    /// thread must be running the loop meanwhile and must not wait for the caller.
    template <class F>
    std::invoke_result_t<F&> sync(F&& f);

    /// Runs jobs and timers until `stop()`; main thread only. With a manual clock, only posted
    /// jobs wake it: time stands still.
    void run();
    /// Makes `run()` return after its current job; callable from any thread.
    void stop();

    /// Runs every job that is ready now, including jobs those jobs post and timers due at the
    /// current time, until none is left; answers how many ran. Main thread only; never waits.
    std::size_t runUntilIdle();
    /// Manual clock: moves time forward by `by`, running each timer when its due time is reached
    /// (in due order, then posting order) and everything ready in between; answers how many jobs
    /// ran. With the real clock it only runs what is ready. Main thread only.
    std::size_t advance(Duration by);
    /// How long `runUntil` waits in real time unless told otherwise.
    static constexpr std::chrono::seconds defaultWaitBound{60};
    /// Runs jobs until `done()` answers true, waiting for jobs that other threads post and
    /// asking `done()` again after each round and at least every millisecond. For tests that
    /// wait for work on pool threads or for a real peer's reply (a manual clock still does not
    /// move); main thread only. When `done()` still answers false after `realTimeBound` of real
    /// time, throws `WaitTimedOut` naming the caller's file and line: a reply that never comes
    /// fails the test that waited for it instead of hanging it.
    void runUntil(const std::function<bool()>& done, Duration realTimeBound = defaultWaitBound,
                  std::source_location caller = std::source_location::current());

    /// This loop's clock: the steady clock, or the virtual time of a manual clock.
    TimePoint now() const;
    Time time() const noexcept { return time_; }
    /// Number of jobs ready to run plus timers waiting.
    std::size_t pending() const;

protected:
    MainLoop(Time time, std::thread::id mainThread);

private:
    TimePoint nowLocked() const;
    void promoteDueTimersLocked();
    void requireMainThread(const char* operation) const;
    std::size_t drain(std::unique_lock<std::mutex>& lock, bool honourStop);

    const Time time_;
    const std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> ready_;
    std::map<std::pair<TimePoint, TimerId>, Job> timers_;
    std::unordered_map<TimerId, TimePoint> timerDue_;
    TimerId nextTimer_ = 1;
    TimePoint virtualNow_{};
    std::atomic<bool> stopRequested_{false};
    const std::shared_ptr<MainLoopAddress> address_;
};

/// A main loop with a manual clock for tests. While it lives it is `MainLoop::current()`; the
/// loop it replaced comes back when it is destroyed. Make it on the test's thread, which becomes
/// its main thread.
class TestMainLoop final : public MainLoop {
public:
    TestMainLoop();
    ~TestMainLoop() override;

private:
    MainLoop* previous_;
};

/// The current main loop (`MainLoop::current()`).
inline MainLoop& mainLoop() {
    return MainLoop::current();
}
/// The current main loop as an executor, looked up at each post: for objects that outlive a
/// test's main loop, whose late jobs then go to the loop that comes back.
Executor& currentMainLoopExecutor();
/// True on the current main loop's main thread.
inline bool isMainThread() {
    return MainLoop::current().isMainThread();
}

namespace detail {

template <class R>
class SyncSlot {
public:
    template <class F>
    void run(F& f) noexcept {
        try {
            if constexpr (std::is_void_v<R>) {
                f();
            } else {
                value_.emplace(f());
            }
        } catch (...) {
            error_ = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        done_ = true;
        doneChanged_.notify_one();
    }

    R wait() {
        std::unique_lock lock(mutex_);
        if (!done_) {
            ScopedBlockingCall blocking;
            doneChanged_.wait(lock, [this] { return done_; });
        }
        if (error_) {
            std::rethrow_exception(error_);
        }
        if constexpr (!std::is_void_v<R>) {
            return std::move(*value_);
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::exception_ptr error_;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value_{};
};

} // namespace detail

template <class F>
std::invoke_result_t<F&> MainLoop::sync(F&& f) {
    using R = std::invoke_result_t<F&>;
    if (isMainThread()) {
        return f();
    }
    detail::SyncSlot<R> slot;
    post([&slot, &f] { slot.run(f); });
    return slot.wait();
}

} // namespace sys
