// A one-shot signal: callers wait for it until it is completed, then pass at once for good.
#pragma once

#include "system/runtime/Promise.hpp"
#include "system/runtime/Task.hpp"

#include <mutex>
#include <stdexcept>
#include <vector>

namespace kestrin {

class Future {
public:
    // A second completion changes nothing and throws this.
    struct MultipleCompleteCalls : std::logic_error {
        MultipleCompleteCalls()
            : std::logic_error("Future.Error.multipleCompleteCalls") {}
    };

    // Resumes when the future is completed (at once when it already is). The future must
    // outlive the call.
    sys::Task<void> value() {
        sys::Promise<void> waiter;
        {
            std::lock_guard lock(mutex_);
            if (completed_) {
                co_return;
            }
            waiters_.push_back(waiter);
        }
        co_await waiter;
    }

    // Resumes every waiting caller.
    void complete() {
        std::vector<sys::Promise<void>> waiting;
        {
            std::lock_guard lock(mutex_);
            if (completed_) {
                throw MultipleCompleteCalls();
            }
            completed_ = true;
            waiting.swap(waiters_);
        }
        for (auto& waiter : waiting) {
            waiter.resolve();
        }
    }

private:
    std::mutex mutex_;
    bool completed_ = false;
    std::vector<sys::Promise<void>> waiters_;
};

} // namespace kestrin
