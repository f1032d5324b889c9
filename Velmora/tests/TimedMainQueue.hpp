// Test support: the main loop as a main queue that keeps the processor time of the longest job
// posted to it, to tell how long a reply holds the main loop.
#pragma once

#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <ctime>

namespace velmora::testing {

class TimedMainQueue : public sys::Executor {
public:
    explicit TimedMainQueue(sys::MainLoop& loop)
        : loop_(loop) {}

    void post(sys::Job job) override {
        loop_.post([this, job = std::move(job)]() mutable {
            const double start = threadSeconds();
            job();
            longest_ = std::max(longest_, threadSeconds() - start);
        });
    }
    bool runningInThisThread() const override { return loop_.runningInThisThread(); }

    /// The longest job's processor time so far, in seconds.
    double longest() const { return longest_; }

private:
    // Processor time of the calling thread: it does not grow while a busy machine runs others.
    static double threadSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    sys::MainLoop& loop_;
    double longest_ = 0;
};

} // namespace velmora::testing
