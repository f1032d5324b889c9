#include "system/runtime/SerialQueue.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/JobFailure.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

namespace sys {

SerialQueue::SerialQueue(std::string label, Executor& target)
    : label_(std::move(label))
    , target_(target) {}

SerialQueue::~SerialQueue() {
    if (runningInThisThread()) {
        fatal("SerialQueue \"" + label_ + "\" destroyed from one of its own jobs");
    }
    std::unique_lock lock(mutex_);
    if (scheduled_) {
        ScopedBlockingCall blocking;
        idle_.wait(lock, [this] { return !scheduled_; });
    }
}

void SerialQueue::post(Job job) {
    bool schedule;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(job)});
        schedule = !scheduled_;
        scheduled_ = true;
    }
    if (schedule) {
        target_.post([this] { drain(); });
    }
}

bool SerialQueue::passOnLocked() {
    if (jobs_.empty()) {
        scheduled_ = false;
        idle_.notify_all();
        return false;
    }
    if (Turn* next = jobs_.front().turn) {
        jobs_.pop_front();
        next->mine = true;
        next->granted.notify_one();
        return false;
    }
    return true;
}

void SerialQueue::drain() {
    // The jobs up to the next waiting `sync` caller.
    std::deque<Job> batch;
    {
        std::lock_guard lock(mutex_);
        while (!jobs_.empty() && !jobs_.front().turn) {
            batch.push_back(std::move(jobs_.front().job));
            jobs_.pop_front();
        }
    }
    {
        detail::CurrentExecutorScope scope(this);
        for (Job& job : batch) {
            runReportingFailure(label_, job);
            job.reset();
        }
    }
    batch.clear();
    bool more;
    {
        std::lock_guard lock(mutex_);
        more = passOnLocked();
    }
    if (more) {
        // Go to the back of the pool's line so other work gets a turn.
        target_.post([this] { drain(); });
    }
}

void SerialQueue::waitForTurn() {
    std::unique_lock lock(mutex_);
    if (!scheduled_) { // idle: nothing is queued, the caller takes the queue at once
        scheduled_ = true;
        return;
    }
    Turn turn;
    jobs_.push_back({Job(), &turn});
    ScopedBlockingCall blocking;
    turn.granted.wait(lock, [&turn] { return turn.mine; });
}

void SerialQueue::leaveTurn() {
    bool more;
    {
        std::lock_guard lock(mutex_);
        more = passOnLocked();
    }
    if (more) {
        target_.post([this] { drain(); });
    }
}

void SerialQueue::fatalSyncOnSelf() const {
    fatal("SerialQueue::sync called from a job of \"" + label_ + "\" would never return");
}

SerialQueue* SerialQueue::current() noexcept {
    return dynamic_cast<SerialQueue*>(currentExecutor());
}

} // namespace sys
