#include "system/runtime/MainLoop.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/JobFailure.hpp"

#include <string>

namespace sys {
namespace {

// Dynamic initialisation runs on the thread that starts the program, before main().
const std::thread::id programThread = std::this_thread::get_id();

std::atomic<MainLoop*> installedHook{nullptr};

} // namespace

class ProcessMainLoop final : public MainLoop {
public:
    ProcessMainLoop()
        : MainLoop(Time::real, programThread) {}
};

MainLoop::MainLoop(Time time)
    : MainLoop(time, std::this_thread::get_id()) {}

MainLoop::MainLoop(Time time, std::thread::id mainThread)
    : time_(time)
    , mainThread_(mainThread)
    , address_(std::make_shared<MainLoopAddress>(*this)) {}

MainLoop::~MainLoop() {
    // First, so that no post through the address reaches the loop once it starts going.
    address_->clear();
    // Waits for a post still inside the lock on another thread; queued jobs are dropped after.
    std::deque<Job> ready;
    std::map<std::pair<TimePoint, TimerId>, Job> timers;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
        timers.swap(timers_);
    }
}

MainLoop& MainLoop::current() {
    if (MainLoop* installed = installedHook.load(std::memory_order_acquire)) {
        return *installed;
    }
    // Never destroyed: other threads may post to it while statics are torn down.
    static MainLoop* process = new ProcessMainLoop();
    return *process;
}

Executor& currentMainLoopExecutor() {
    class CurrentMainLoop final : public Executor {
    public:
        void post(Job job) override { MainLoop::current().post(std::move(job)); }
        bool runningInThisThread() const override {
            return MainLoop::current().runningInThisThread();
        }
    };
    // Never destroyed, like the process's own loop.
    static Executor* executor = new CurrentMainLoop();
    return *executor;
}

void MainLoop::post(Job job) {
    // Notified under the lock: once the destructor has taken the lock, no post touches the loop.
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(job));
    wake_.notify_one();
}

bool MainLoopAddress::post(Job job) {
    std::lock_guard lock(mutex_);
    if (!loop_) {
        return false;
    }
    // Not virtual: a subclass's part may already be destroyed while the loop's own part still
    // takes posts.
    loop_->MainLoop::post(std::move(job));
    return true;
}

void MainLoopAddress::clear() {
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
}

MainLoop::TimerId MainLoop::postAfter(Duration delay, Job job) {
    std::lock_guard lock(mutex_);
    TimerId id = nextTimer_++;
    TimePoint due = nowLocked() + std::max(delay, Duration::zero());
    timers_.emplace(std::make_pair(due, id), std::move(job));
    timerDue_.emplace(id, due);
    wake_.notify_one();
    return id;
}

bool MainLoop::cancel(TimerId id) {
    Job removed; // destroyed outside the lock
    std::lock_guard lock(mutex_);
    auto found = timerDue_.find(id);
    if (found == timerDue_.end()) {
        return false;
    }
    auto timer = timers_.find(std::make_pair(found->second, id));
    removed = std::move(timer->second);
    timers_.erase(timer);
    timerDue_.erase(found);
    return true;
}

MainLoop::TimePoint MainLoop::now() const {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

MainLoop::TimePoint MainLoop::nowLocked() const {
    if (time_ == Time::manual) {
        return virtualNow_;
    }
    return std::chrono::time_point_cast<Duration>(Clock::now());
}

std::size_t MainLoop::pending() const {
    std::lock_guard lock(mutex_);
    return ready_.size() + timers_.size();
}

void MainLoop::promoteDueTimersLocked() {
    if (timers_.empty()) {
        return;
    }
    TimePoint now = nowLocked();
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        auto first = timers_.begin();
        timerDue_.erase(first->first.second);
        ready_.push_back(std::move(first->second));
        timers_.erase(first);
    }
}

void MainLoop::requireMainThread(const char* operation) const {
    if (!isMainThread()) {
        fatal(std::string("MainLoop::") + operation + " called off the loop's main thread");
    }
}

// Runs ready jobs (and due timers) in batches until none is left or a stop is requested.
std::size_t MainLoop::drain(std::unique_lock<std::mutex>& lock, bool honourStop) {
    std::size_t ran = 0;
    std::deque<Job> batch;
    for (;;) {
        promoteDueTimersLocked();
        if (ready_.empty() || (honourStop && stopRequested_.load(std::memory_order_relaxed))) {
            return ran;
        }
        batch.swap(ready_);
        lock.unlock();
        {
            detail::CurrentExecutorScope scope(this);
            while (!batch.empty()) {
                Job job = std::move(batch.front());
                batch.pop_front();
                runReportingFailure("main loop", job);
                ++ran;
                if (honourStop && stopRequested_.load(std::memory_order_relaxed)) {
                    break;
                }
            }
        }
        lock.lock();
        if (!batch.empty()) { // stopped mid-batch: keep the rest first in line
            while (!batch.empty()) {
                ready_.push_front(std::move(batch.back()));
                batch.pop_back();
            }
        }
    }
}

void MainLoop::run() {
    requireMainThread("run");
    std::unique_lock lock(mutex_);
    while (!stopRequested_.load(std::memory_order_relaxed)) {
        drain(lock, true);
        if (stopRequested_.load(std::memory_order_relaxed)) {
            break;
        }
        if (time_ == Time::real && !timers_.empty()) {
            // A copy: another thread may cancel that timer, freeing its node, during the wait.
            const TimePoint firstDue = timers_.begin()->first.first;
            wake_.wait_until(lock, firstDue);
        } else {
            wake_.wait(lock);
        }
    }
    stopRequested_.store(false, std::memory_order_relaxed);
}

void MainLoop::stop() {
    std::lock_guard lock(mutex_);
    stopRequested_.store(true, std::memory_order_relaxed);
    wake_.notify_all();
}

std::size_t MainLoop::runUntilIdle() {
    requireMainThread("runUntilIdle");
    std::unique_lock lock(mutex_);
    return drain(lock, false);
}

std::size_t MainLoop::advance(Duration by) {
    requireMainThread("advance");
    std::unique_lock lock(mutex_);
    std::size_t ran = drain(lock, false);
    if (time_ != Time::manual) {
        return ran;
    }
    const TimePoint target = virtualNow_ + std::max(by, Duration::zero());
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        virtualNow_ = std::max(virtualNow_, timers_.begin()->first.first);
        ran += drain(lock, false);
    }
    virtualNow_ = std::max(virtualNow_, target);
    ran += drain(lock, false);
    return ran;
}

void MainLoop::runUntil(const std::function<bool()>& done, Duration realTimeBound,
                        std::source_location caller) {
    requireMainThread("runUntil");
    // done() may turn true without a job reaching this loop (a task ending on a pool thread),
    // so the wait is bounded and done() asked again. This only re-checks a condition; with a
    // manual clock, no timer fires and time does not move.
    constexpr auto kRecheck = std::chrono::milliseconds(1);
    const auto giveUpAt = Clock::now() + realTimeBound;
    std::unique_lock lock(mutex_);
    for (;;) {
        drain(lock, false);
        lock.unlock();
        if (done()) {
            return;
        }
        if (Clock::now() >= giveUpAt) {
            const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(realTimeBound);
            throw WaitTimedOut(std::string(caller.file_name()) + ":" +
                               std::to_string(caller.line()) +
                               ": the awaited condition did not hold within " +
                               std::to_string(bound.count()) + " ms of real time");
        }
        lock.lock();
        if (ready_.empty()) {
            TimePoint until = Clock::now() + kRecheck;
            if (time_ == Time::real && !timers_.empty()) {
                const TimePoint firstDue = timers_.begin()->first.first;
                until = std::min(until, firstDue);
            }
            wake_.wait_until(lock, until);
        }
    }
}

TestMainLoop::TestMainLoop()
    : MainLoop(Time::manual)
    , previous_(installedHook.exchange(this, std::memory_order_acq_rel)) {}

TestMainLoop::~TestMainLoop() {
    installedHook.store(previous_, std::memory_order_release);
}

} // namespace sys
