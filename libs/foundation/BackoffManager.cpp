/*
 * Works out how long an attempt must wait after earlier failures. That rests on two values guarded
 * by the mutex: the number of failures in a row and the time the last attempt ended. waitIfNeeded
 * reads both, recordSuccess and recordFailure write both. Sleep and clock are passed in, by
 * default the main loop's, and must count the same seconds.
 */
#include "libs/foundation/BackoffManager.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tamblin {
namespace {

// Longer sleeps are cut to this (about 31 years), so that no delay, however large or odd,
// overflows the loop's clock.
constexpr double longestSleepSeconds = 1e9;

sys::MainLoop::Duration sleepDuration(double seconds) {
    if (!(seconds > 0)) { // also NaN
        return sys::MainLoop::Duration::zero();
    }
    const double bounded = std::min(seconds, longestSleepSeconds);
    return std::chrono::duration_cast<sys::MainLoop::Duration>(
        std::chrono::duration<double>(bounded));
}

sys::Task<> sleepOnTheMainLoopClock(double seconds) {
    co_await sys::sleepFor(sleepDuration(seconds));
}

double secondsOnTheMainLoopClock() {
    return std::chrono::duration<double>(sys::mainLoop().now().time_since_epoch()).count();
}

} // namespace

BackoffManager::BackoffManager(double minDelay_, double maxDelay_, double factor_)
    : BackoffManager(minDelay_, maxDelay_, factor_, sleepOnTheMainLoopClock,
                     secondsOnTheMainLoopClock) {}

BackoffManager::BackoffManager(double minDelay_, double maxDelay_, double factor_, Sleep sleep_,
                               Now now_)
    : minDelay(minDelay_)
    , maxDelay(maxDelay_)
    , factor(factor_)
    , sleep(std::move(sleep_))
    , now(std::move(now_)) {}

sys::Task<> BackoffManager::waitIfNeeded() {
    std::int64_t failures = 0;
    std::optional<double> last;
    {
        // Both values are copied under one lock so that they describe the same attempt; the lock
        // ends before the co_await, so recording is not blocked during the sleep.
        const std::scoped_lock lock(mutex);
        failures = failedOperationsCount_;
        last = lastOperationTimeInterval_;
    }
    if (failures <= 0 || !last) {
        co_return;
    }
    const double elapsed = std::max(0.0, now() - *last);
    // With minDelay 1, factor 2 and maxDelay 10, one to five failures give 1, 2, 4, 8 and 10
    // seconds.
    double delay = minDelay * std::pow(factor, static_cast<double>(failures - 1));
    if (maxDelay < delay) {
        delay = maxDelay;
    }
    // Written as a negation so that a NaN delay also returns without sleeping.
    if (!(elapsed < delay)) {
        co_return;
    }
    try {
        co_await sleep(delay - elapsed);
    } catch (...) {
        // A cancelled sleep ends the wait; the attempt still runs.
    }
}

std::int64_t BackoffManager::failedOperationsCount() const {
    const std::scoped_lock lock(mutex);
    return failedOperationsCount_;
}

std::optional<double> BackoffManager::lastOperationTimeInterval() const {
    const std::scoped_lock lock(mutex);
    return lastOperationTimeInterval_;
}

void BackoffManager::recordSuccess() {
    // The clock is read before locking, so the supplied function does not run while the mutex is
    // held.
    const double end = now();
    const std::scoped_lock lock(mutex);
    failedOperationsCount_ = 0;
    lastOperationTimeInterval_ = end;
}

void BackoffManager::recordFailure() {
    const double end = now();
    const std::scoped_lock lock(mutex);
    if (failedOperationsCount_ == std::numeric_limits<std::int64_t>::max()) {
        sys::fatal("BackoffManager: the failure count overflowed");
    }
    ++failedOperationsCount_;
    lastOperationTimeInterval_ = end;
}

// Without this check a negative count would skip the retry loop and still run the operation once.
void BackoffManager::requireRetryCount(std::int64_t maxRetries) {
    if (maxRetries < 0) {
        sys::fatal("BackoffManager.retryingTask: maxRetries must be 0 or more");
    }
}

} // namespace tamblin
