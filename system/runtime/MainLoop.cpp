#include "system/runtime/MainLoop.hpp"

#include "system/runtime/Fatal.hpp"

#include <string>

namespace sys {
namespace {

// Dynamic initialisation runs on the thread that starts the program, before main().
const std::thread::id g_program_thread = std::this_thread::get_id();

std::atomic<MainLoop*> g_installed{nullptr};

} // namespace

class ProcessMainLoop final : public MainLoop {
public:
    ProcessMainLoop()
        : MainLoop(Time::real, g_program_thread) {}
};

MainLoop::MainLoop(Time time)
    : MainLoop(time, std::this_thread::get_id()) {}

MainLoop::MainLoop(Time time, std::thread::id main_thread)
    : time_(time)
    , main_thread_(main_thread) {}

MainLoop::~MainLoop() {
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
    if (MainLoop* installed = g_installed.load(std::memory_order_acquire)) {
        return *installed;
    }
    // Never destroyed: other threads may post to it while statics are torn down.
    static MainLoop* process = new ProcessMainLoop();
    return *process;
}

void MainLoop::post(Job job) {
    // Notified under the lock: once the destructor has taken the lock, no post touches the loop.
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(job));
    wake_.notify_one();
}

MainLoop::TimerId MainLoop::post_after(Duration delay, Job job) {
    std::lock_guard lock(mutex_);
    TimerId id = next_timer_++;
    TimePoint due = now_locked() + std::max(delay, Duration::zero());
    timers_.emplace(std::make_pair(due, id), std::move(job));
    timer_due_.emplace(id, due);
    wake_.notify_one();
    return id;
}

bool MainLoop::cancel(TimerId id) {
    Job removed; // destroyed outside the lock
    std::lock_guard lock(mutex_);
    auto found = timer_due_.find(id);
    if (found == timer_due_.end()) {
        return false;
    }
    auto timer = timers_.find(std::make_pair(found->second, id));
    removed = std::move(timer->second);
    timers_.erase(timer);
    timer_due_.erase(found);
    return true;
}

MainLoop::TimePoint MainLoop::now() const {
    std::lock_guard lock(mutex_);
    return now_locked();
}

MainLoop::TimePoint MainLoop::now_locked() const {
    if (time_ == Time::manual) {
        return virtual_now_;
    }
    return std::chrono::time_point_cast<Duration>(Clock::now());
}

std::size_t MainLoop::pending() const {
    std::lock_guard lock(mutex_);
    return ready_.size() + timers_.size();
}

void MainLoop::promote_due_timers_locked() {
    if (timers_.empty()) {
        return;
    }
    TimePoint now = now_locked();
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        auto first = timers_.begin();
        timer_due_.erase(first->first.second);
        ready_.push_back(std::move(first->second));
        timers_.erase(first);
    }
}

void MainLoop::require_main_thread(const char* operation) const {
    if (!is_main_thread()) {
        fatal(std::string("MainLoop::") + operation + " called off the loop's main thread");
    }
}

// Runs ready jobs (and due timers) in batches until none is left or a stop is requested.
std::size_t MainLoop::drain(std::unique_lock<std::mutex>& lock, bool honour_stop) {
    std::size_t ran = 0;
    std::deque<Job> batch;
    for (;;) {
        promote_due_timers_locked();
        if (ready_.empty() || (honour_stop && stop_requested_.load(std::memory_order_relaxed))) {
            return ran;
        }
        batch.swap(ready_);
        lock.unlock();
        {
            detail::CurrentExecutorScope scope(this);
            while (!batch.empty()) {
                Job job = std::move(batch.front());
                batch.pop_front();
                job();
                ++ran;
                if (honour_stop && stop_requested_.load(std::memory_order_relaxed)) {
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
    require_main_thread("run");
    std::unique_lock lock(mutex_);
    while (!stop_requested_.load(std::memory_order_relaxed)) {
        drain(lock, true);
        if (stop_requested_.load(std::memory_order_relaxed)) {
            break;
        }
        if (time_ == Time::real && !timers_.empty()) {
            wake_.wait_until(lock, timers_.begin()->first.first);
        } else {
            wake_.wait(lock);
        }
    }
    stop_requested_.store(false, std::memory_order_relaxed);
}

void MainLoop::stop() {
    std::lock_guard lock(mutex_);
    stop_requested_.store(true, std::memory_order_relaxed);
    wake_.notify_all();
}

std::size_t MainLoop::run_until_idle() {
    require_main_thread("run_until_idle");
    std::unique_lock lock(mutex_);
    return drain(lock, false);
}

std::size_t MainLoop::advance(Duration by) {
    require_main_thread("advance");
    std::unique_lock lock(mutex_);
    std::size_t ran = drain(lock, false);
    if (time_ != Time::manual) {
        return ran;
    }
    const TimePoint target = virtual_now_ + std::max(by, Duration::zero());
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        virtual_now_ = std::max(virtual_now_, timers_.begin()->first.first);
        ran += drain(lock, false);
    }
    virtual_now_ = std::max(virtual_now_, target);
    ran += drain(lock, false);
    return ran;
}

void MainLoop::run_until(const std::function<bool()>& done) {
    require_main_thread("run_until");
    // done() may turn true without a job reaching this loop (a task ending on a pool thread),
    // so the wait is bounded and done() asked again. This only re-checks a condition; with a
    // manual clock, no timer fires and time does not move.
    constexpr auto kRecheck = std::chrono::milliseconds(1);
    std::unique_lock lock(mutex_);
    for (;;) {
        drain(lock, false);
        lock.unlock();
        if (done()) {
            return;
        }
        lock.lock();
        if (ready_.empty()) {
            auto until = Clock::now() + kRecheck;
            if (time_ == Time::real && !timers_.empty()) {
                until = std::min(until, timers_.begin()->first.first);
            }
            wake_.wait_until(lock, until);
        }
    }
}

TestMainLoop::TestMainLoop()
    : MainLoop(Time::manual)
    , previous_(g_installed.exchange(this, std::memory_order_acq_rel)) {}

TestMainLoop::~TestMainLoop() {
    g_installed.store(previous_, std::memory_order_release);
}

} // namespace sys
