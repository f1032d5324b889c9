#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A cancel that lands while the sleep is being set up (after its cancel hook is in, before its
// timer is stored) must neither touch the task's frame after the task has resumed and ended
// nor leave the timer behind.
TEST(SleepTest, CancelRacingTheStartOfASleepLeavesNoTimerBehind) {
    sys::TestMainLoop loop; // the sleeps' clock; it never advances
    constexpr int kRounds = 3000;
    int cancelledInSleep = 0;
    for (int i = 0; i < kRounds; ++i) {
        std::atomic<bool> sleeping{false};
        auto sleeper = [&]() -> sys::Task<bool> {
            sleeping.store(true);
            try {
                co_await sys::sleepFor(1h);
            } catch (const sys::CancellationError&) {
                co_return true;
            }
            co_return false;
        };
        auto handle = sys::spawn(sys::globalQueue(), sleeper());
        while (!sleeping.load()) {
        }
        handle.cancel();
        ASSERT_TRUE(handle.get()) << "round " << i;
        ++cancelledInSleep;
    }
    EXPECT_EQ(cancelledInSleep, kRounds);
    EXPECT_EQ(loop.pending(), 0u) << "one-hour timers left behind by cancelled sleeps";
}

} // namespace
