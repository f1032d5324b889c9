#include "system/runtime/SerialQueue.hpp"

#include "system/runtime/Fatal.hpp"

namespace sys {

SerialQueue::SerialQueue(std::string label, Executor& target)
    : label_(std::move(label))
    , target_(target) {}

SerialQueue::~SerialQueue() {
    if (running_in_this_thread()) {
        fatal("SerialQueue \"" + label_ + "\" destroyed from one of its own jobs");
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !scheduled_; });
}

void SerialQueue::post(Job job) {
    bool schedule;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        schedule = !scheduled_;
        scheduled_ = true;
    }
    if (schedule) {
        target_.post([this] { drain(); });
    }
}

void SerialQueue::drain() {
    std::deque<Job> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(jobs_);
    }
    {
        detail::CurrentExecutorScope scope(this);
        for (Job& job : batch) {
            job();
            job.reset();
        }
    }
    batch.clear();
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) {
            scheduled_ = false;
            idle_.notify_all();
            return;
        }
    }
    // More arrived meanwhile: go to the back of the pool's line so other work gets a turn.
    target_.post([this] { drain(); });
}

void SerialQueue::fatalSyncOnSelf() const {
    fatal("SerialQueue::sync called from a job of \"" + label_ + "\" would never return");
}

SerialQueue* SerialQueue::current() noexcept {
    return dynamic_cast<SerialQueue*>(currentExecutor());
}

} // namespace sys
