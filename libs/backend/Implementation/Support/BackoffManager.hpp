// Spaces out repeated asynchronous operations after failures: after n failures in a row the
// next operation starts no earlier than min(maxDelay, minDelay × factor^(n − 1)) seconds after
// the previous one ended. Time is the current main loop's clock, so tests move it by hand.
// The waiting decision and the bookkeeping are serialised; the operations may overlap.
#pragma once

#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>

namespace kestrin {

class BackoffManager {
public:
    BackoffManager(double minDelay, double maxDelay, double factor)
        : minDelay_(minDelay)
        , maxDelay_(maxDelay)
        , factor_(factor) {}

    // Waits out the back-off, runs the operation once and records its outcome; the operation's
    // error is rethrown unchanged. The manager must outlive the call.
    template <class Operation>
    auto run(Operation operation) -> decltype(operation()) {
        const auto wait = remainingDelay();
        if (wait > sys::MainLoop::Duration::zero()) {
            co_await sys::sleep_for(wait);
        }
        try {
            auto result = co_await operation();
            record(true);
            co_return result;
        } catch (...) {
            record(false);
            throw;
        }
    }

    int failedOperationsCount() const {
        std::lock_guard lock(mutex_);
        return failedOperationsCount_;
    }

private:
    sys::MainLoop::Duration remainingDelay() const {
        std::lock_guard lock(mutex_);
        if (failedOperationsCount_ == 0 || !lastEnd_) {
            return sys::MainLoop::Duration::zero();
        }
        const double seconds =
            std::min(maxDelay_, minDelay_ * std::pow(factor_, failedOperationsCount_ - 1));
        const auto delay = std::chrono::duration_cast<sys::MainLoop::Duration>(
            std::chrono::duration<double>(seconds));
        const auto elapsed = sys::main_loop().now() - *lastEnd_;
        return elapsed < delay ? delay - elapsed : sys::MainLoop::Duration::zero();
    }

    void record(bool succeeded) {
        std::lock_guard lock(mutex_);
        failedOperationsCount_ = succeeded ? 0 : failedOperationsCount_ + 1;
        lastEnd_ = sys::main_loop().now();
    }

    const double minDelay_;
    const double maxDelay_;
    const double factor_;
    mutable std::mutex mutex_;
    int failedOperationsCount_ = 0;
    std::optional<sys::MainLoop::TimePoint> lastEnd_;
};

} // namespace kestrin
