/*
 * Checks how a manager spaces out attempts after failures, first on a scripted clock and then on
 * the main loop's clock, and how a retrying task builds on it. With the scripted clock a sleep
 * returns at once and only moves the time, so the recorded sleeps are the exact waits chosen. An
 * attempt is spawned on the test loop and needs the loop to run before its result is read.
 * Failures leave state in the manager, so successive attempts in one test depend on each other.
 */
#include "libs/foundation/BackoffManager.hpp"
#include "system/runtime/MainLoop.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tamblin {
namespace {

using namespace std::chrono_literals;

// A manager on a hand-moved clock whose sleep records the seconds and moves the clock by them.
struct ScriptedClock {
    double time = 0;
    std::vector<double> sleeps;

    // Both lambdas capture this clock by address, so it must stay in place and outlive the
    // manager.
    std::shared_ptr<BackoffManager> manager(double minDelay, double maxDelay, double factor) {
        return std::make_shared<BackoffManager>(
            minDelay, maxDelay, factor,
            [this](double seconds) -> sys::Task<> {
                sleeps.push_back(seconds);
                time += seconds;
                co_return;
            },
            [this] { return time; });
    }
};

sys::Task<int> attempt(BackoffManager& manager, bool succeed) {
    co_return co_await manager.run([succeed]() -> sys::Task<int> {
        if (!succeed) {
            throw std::runtime_error("attempt failed");
        }
        co_return 7;
    });
}

// Runs one attempt to its end on the test's loop; true when it succeeded.
bool runAttempt(sys::TestMainLoop& loop, BackoffManager& manager, bool succeed) {
    // A failed attempt's exception is kept in the handle and comes out of get, where it is turned
    // into false.
    auto handle = sys::spawn(loop, attempt(manager, succeed));
    loop.runUntilIdle();
    try {
        return handle.get() == 7;
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(BackoffManager, WaitsGrowWithEachFailureUpToTheMaximumAndASuccessResets) {
    sys::TestMainLoop loop;
    ScriptedClock clock;
    auto manager = clock.manager(1, 10, 2);
    for (int failure = 0; failure < 6; ++failure) {
        EXPECT_FALSE(runAttempt(loop, *manager, false));
    }
    // Six failures give only five sleeps, because the first attempt has no earlier failure to wait
    // for. The delay doubles from 1 to 8, and the next value, 16, is cut to the maximum of 10.
    EXPECT_EQ(clock.sleeps, (std::vector<double>{1, 2, 4, 8, 10}));
    EXPECT_EQ(manager->failedOperationsCount(), 6);

    EXPECT_TRUE(runAttempt(loop, *manager, true)); // waits 10 once more, then succeeds
    // Drops the earlier waits, so the next check sees only what the attempt after a success does.
    clock.sleeps.clear();
    EXPECT_TRUE(runAttempt(loop, *manager, true));
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(manager->failedOperationsCount(), 0);
    // The last attempt slept 0 seconds, so its time is the sum of the earlier waits: 1 + 2 + 4 + 8
    // + 10 + 10 = 35.
    EXPECT_EQ(manager->lastOperationTimeInterval(), clock.time);
}

TEST(BackoffManager, TimeAlreadyPassedIsDeductedAndAClockSetBackWaitsNoLongerThanTheDelay) {
    struct Case {
        double passedSinceFailure;
        std::vector<double> expectedSleeps;
    };
    // The delay after one failure is 0.3. With 0.1 passed, 0.2 remains; with 0.3 or 5 passed,
    // there is no sleep at all. A clock set back by 3600 would give 3600.3 by plain subtraction,
    // but the wait stays at 0.3.
    for (const Case& c : {Case{0.1, {0.2}}, Case{0.3, {}}, Case{5, {}}, Case{-3600, {0.3}}}) {
        sys::TestMainLoop loop;
        ScriptedClock clock;
        auto manager = clock.manager(0.3, 1, 2);
        EXPECT_FALSE(runAttempt(loop, *manager, false));
        clock.time += c.passedSinceFailure;
        EXPECT_TRUE(runAttempt(loop, *manager, true));
        // Stops here on a mismatch, because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(clock.sleeps.size(), c.expectedSleeps.size()) << c.passedSinceFailure;
        for (std::size_t i = 0; i < c.expectedSleeps.size(); ++i) {
            // Compared with a margin because 0.3 - 0.1 is not exactly 0.2 in binary floating
            // point.
            EXPECT_NEAR(clock.sleeps[i], c.expectedSleeps[i], 1e-9) << c.passedSinceFailure;
        }
    }
}

TEST(BackoffManager, DefaultSleepWaitsOnTheMainLoopClock) {
    sys::TestMainLoop loop;
    BackoffManager manager(0.3, 1, 2);
    EXPECT_FALSE(runAttempt(loop, manager, false));
    auto second = sys::spawn(loop, attempt(manager, true));
    // One millisecond short of the 0.3 second delay, so the attempt must still be waiting; the
    // next millisecond completes it.
    loop.advance(299ms);
    EXPECT_FALSE(second.isDone());
    loop.advance(1ms);
    EXPECT_EQ(second.get(), 7);
}

TEST(BackoffManager, AHugeDelayIsCutShortInsteadOfStoppingTheProgram) {
    sys::TestMainLoop loop;
    // 1e30 seconds is far beyond what a 64-bit count of nanoseconds can hold, about 9.2e9 seconds,
    // and the infinite maximum does nothing to reduce it.
    BackoffManager manager(1e30, std::numeric_limits<double>::infinity(), 2);
    EXPECT_FALSE(runAttempt(loop, manager, false));
    auto waiting = sys::spawn(loop, attempt(manager, true));
    loop.advance(24h);
    EXPECT_FALSE(waiting.isDone());
    waiting.cancel(); // the wait ends at once and the attempt still runs
    loop.runUntilIdle();
    EXPECT_EQ(waiting.get(), 7);
}

struct Attempts {
    int count = 0;
    int failUntil = 1000; // attempts before this number fail
};

// The task keeps a reference to the attempts, so they must outlive it. The predicate ignores the
// exception and gives the same answer for each failure.
sys::TaskHandle<int> retry(sys::TestMainLoop& loop, std::int64_t maxRetries, Attempts& attempts,
                           bool shouldRetry = true) {
    auto manager = std::make_shared<BackoffManager>(0.3, 1, 2);
    return BackoffManager::retryingTask(
        manager, maxRetries, [shouldRetry](const std::exception_ptr&) { return shouldRetry; },
        [&attempts]() -> sys::Task<int> {
            // Counts before comparing: with failUntil 3, attempts 1 and 2 throw and the third
            // returns 3.
            if (++attempts.count < attempts.failUntil) {
                throw std::runtime_error("attempt " + std::to_string(attempts.count));
            }
            co_return attempts.count;
        },
        loop);
}

TEST(BackoffManagerRetryingTask, RunsAtMostMaxRetriesPlusOneTimesWithWaitsInBetween) {
    struct Case {
        std::int64_t maxRetries;
        bool shouldRetry;
        int failUntil;
        int expectedAttempts;
        const char* expectedError; // nullptr: succeeds with the attempt number
    };
    // No retries means one attempt and two retries mean three, with the last attempt's error
    // reported. The third case succeeds on its final permitted attempt, and in the fourth the
    // predicate refuses a retry although two are left.
    for (const Case& c : {Case{0, true, 1000, 1, "attempt 1"}, Case{2, true, 1000, 3, "attempt 3"},
                          Case{2, true, 3, 3, nullptr}, Case{2, false, 1000, 1, "attempt 1"}}) {
        sys::TestMainLoop loop;
        Attempts attempts{0, c.failUntil};
        auto task = retry(loop, c.maxRetries, attempts, c.shouldRetry);
        // Far more than the waits need: two retries wait at most 0.3 and 0.6 seconds.
        loop.advance(10s);
        ASSERT_TRUE(task.isDone());
        EXPECT_EQ(attempts.count, c.expectedAttempts);
        if (c.expectedError) {
            try {
                task.get();
                ADD_FAILURE() << "expected " << c.expectedError;
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), c.expectedError);
            }
        } else {
            EXPECT_EQ(task.get(), c.expectedAttempts);
        }
    }
}

TEST(BackoffManagerRetryingTask, CancelledWhileAnAttemptFailsEndsWithCancellation) {
    sys::TestMainLoop loop;
    Attempts attempts;
    auto task = retry(loop, 5, attempts);
    task.cancel(); // before the first attempt has run: it runs, fails, then cancellation wins
    loop.advance(10s);
    // Five retries were allowed, so a count of 1 shows that the cancellation ended the task and
    // not the retry limit.
    EXPECT_EQ(attempts.count, 1);
    EXPECT_THROW(task.get(), sys::CancellationError);
}

TEST(BackoffManagerDeathTest, NegativeRetryCountStopsTheProgram) {
    // This style runs the death test in a freshly started process instead of continuing from a
    // bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sys::TestMainLoop loop;
    Attempts attempts;
    EXPECT_DEATH(retry(loop, -1, attempts), "maxRetries must be 0 or more");
}

} // namespace
} // namespace tamblin
