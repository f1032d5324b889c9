#include "system/runtime/SerialQueue.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/JobFailure.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace sys {

namespace {

// How long a drain keeps its pool thread while jobs keep coming.
constexpr std::chrono::microseconds drainShare{500};
// The most entries the storage of a batch keeps for the next burst (about a megabyte): a
// storage this big is mapped afresh by the allocator, and faulting it in costs more than the jobs.
constexpr std::size_t keptBatchCapacity = 16384;

} // namespace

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
        jobs_.erase(jobs_.begin());
        --turns_;
        next->mine = true;
        next->granted.notify_one();
        return false;
    }
    return true;
}

bool SerialQueue::takeBatchLocked() {
    if (turns_ == 0) {
        running_.swap(jobs_);
    } else {
        const auto end = std::find_if(jobs_.begin(), jobs_.end(),
                                      [](const Entry& entry) { return entry.turn != nullptr; });
        running_.assign(std::make_move_iterator(jobs_.begin()), std::make_move_iterator(end));
        jobs_.erase(jobs_.begin(), end);
    }
    return !running_.empty();
}

void SerialQueue::drain() {
    // Jobs posted while a batch runs are taken as the next batch on the same thread, without
    // a trip through the target's line and the wake-up of another of its threads, until the
    // drain has had its share of the thread: then it goes to the back of the target's line so
    // that other work gets a turn.
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (takeBatchLocked()) {
        lock.unlock();
        {
            detail::CurrentExecutorScope scope(this);
            for (Entry& entry : running_) {
                runReportingFailure(label_, entry.job);
                entry.job.reset();
            }
        }
        running_.clear();
        if (running_.capacity() > keptBatchCapacity) {
            std::vector<Entry>().swap(running_); // a burst's storage is not kept for ever
        }
        const bool shareUsed = std::chrono::steady_clock::now() - start >= drainShare;
        lock.lock();
        if (shareUsed) {
            break;
        }
    }
    const bool more = passOnLocked();
    lock.unlock();
    if (more) {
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
    ++turns_;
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
