/*
 * The tests pin down when scheduled work runs under each scheduler: at a virtual time moved by
 * hand, at once, on a main loop, or not at all because any use stops the program. A test schedules
 * closures that record their run, moves the clock, then compares the record and the current time.
 * Repeating work hands back a cancel function and also passes one to the action, so both ways of
 * stopping are covered.
 */
#include "libs/storage/TorvChronel/ImmediateScheduler.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "libs/storage/TorvChronel/UnimplementedScheduler.hpp"

#include <gtest/gtest.h>

namespace {

using namespace torvchronel;
using namespace std::chrono_literals;

// The test scheduler's clock begins here, so expected times are written as offsets from it.
const DispatchTime start = DispatchTime(1ns);

TEST(TestSchedulerTest, StartsAt1NanosecondAndMovesEvenWithNothingScheduled) {
    TestScheduler scheduler;
    EXPECT_EQ(scheduler.now(), start);
    scheduler.advance(5s);
    EXPECT_EQ(scheduler.now(), start + 5s);
    // A negative step is ignored, so the clock never moves backwards.
    scheduler.advance(-1s);
    EXPECT_EQ(scheduler.now(), start + 5s);
}

TEST(TestSchedulerTest, RunsWorkByDueTimeThenByOrderOfScheduling) {
    TestScheduler scheduler;
    std::vector<std::string> ran;
    scheduler.schedule(2s, [&] { ran.push_back("first, at 2 s"); });
    scheduler.schedule(1s, [&] { ran.push_back("second, at 1 s"); });
    scheduler.schedule(1s, [&] { ran.push_back("third, at 1 s"); });

    // At 1.5 s both items due at 1 s have run, in the order they were scheduled, while the one due
    // at 2 s waits for the second step, which ends at 3 s.
    scheduler.advance(1500ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"second, at 1 s", "third, at 1 s"}));
    scheduler.advance(1500ms);
    EXPECT_EQ(ran.back(), "first, at 2 s");
    EXPECT_EQ(scheduler.now(), start + 3s);
}

// While an action runs, the clock shows its own due time and not the target of the advance. The
// inner work is therefore due at 1000 ms and runs before the item at 2 s.
TEST(TestSchedulerTest, WorkScheduledNowByAnActionRunsInTheSameAdvance) {
    TestScheduler scheduler;
    std::vector<std::string> ran;
    scheduler.schedule(1s, [&] {
        ran.push_back("outer");
        scheduler.schedule(
            [&] { ran.push_back("inner at " + std::to_string((scheduler.now() - start) / 1ms)); });
    });
    scheduler.schedule(2s, [&] { ran.push_back("later"); });
    scheduler.advance(2s);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner at 1000", "later"}));
}

TEST(TestSchedulerTest, ARepetitionRunsOncePerIntervalUntilCancelled) {
    TestScheduler scheduler;
    std::vector<DispatchTime> runs;
    const auto cancel =
        scheduler.schedule(1s, 1s, [&](const auto&) { runs.push_back(scheduler.now()); });

    // The interval fits three times into 3.5 s, giving runs at 1, 2 and 3 s, and exactly one entry
    // remains, due at 4 s.
    scheduler.advance(3500ms);
    EXPECT_EQ(runs, (std::vector<DispatchTime>{start + 1s, start + 2s, start + 3s}));
    ASSERT_EQ(scheduler.scheduled().size(), 1u);
    EXPECT_EQ(scheduler.scheduled().front().time, start + 4s);

    cancel();
    // A second cancel must be harmless.
    cancel();
    EXPECT_TRUE(scheduler.scheduled().empty());
    scheduler.advance(10s);
    EXPECT_EQ(runs.size(), 3u);
}

TEST(TestSchedulerTest, ARepetitionCancelledByItsOwnActionStops) {
    TestScheduler scheduler;
    int runs = 0;
    scheduler.schedule(1s, 1s, [&](const Scheduler::Cancel& cancel) {
        if (++runs == 2) {
            cancel();
        }
    });
    // Without the cancel, one hour would give 3600 runs. The cancel in the second run must also
    // stop the next repetition from being scheduled.
    scheduler.advance(1h);
    EXPECT_EQ(runs, 2);
    scheduler.run();
    EXPECT_EQ(runs, 2);
}

TEST(TestSchedulerTest, RunAndAdvanceToNextFollowTheListOrder) {
    TestScheduler scheduler;
    std::vector<int> ran;
    // With nothing scheduled there is no time to move to, which the result reports as false.
    EXPECT_FALSE(scheduler.advanceToNext());
    scheduler.schedule(3s, [&] { ran.push_back(3); });
    scheduler.schedule(1s, [&] { ran.push_back(1); });

    EXPECT_TRUE(scheduler.advanceToNext()); // the first in the list, at 3 s, runs both
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(scheduler.now(), start + 3s);

    // The delay counts from the current time, 3 s after the start, so this is due at 5 s.
    scheduler.schedule(2s, [&] { ran.push_back(5); });
    scheduler.run();
    EXPECT_EQ(ran.back(), 5);
    EXPECT_EQ(scheduler.now(), start + 5s);
}

// The cancel function outlives its scheduler here, so it must not depend on the scheduler still
// existing.
TEST(TestSchedulerTest, CancellingAfterTheSchedulerIsGoneDoesNothing) {
    Scheduler::Cancel cancel;
    {
        TestScheduler scheduler;
        cancel = scheduler.schedule(1s, 1s, [](const auto&) {});
    }
    cancel();
}

// Delays and intervals are ignored, so the three calls give three runs before any of them returns.
// Cancelling from inside the action and again afterwards has no further effect.
TEST(ImmediateSchedulerTest, RunsEverythingAtOnceAndARepetitionOnlyOnce) {
    ImmediateScheduler scheduler;
    int runs = 0;
    scheduler.schedule([&] { ++runs; });
    scheduler.schedule(1h, [&] { ++runs; });
    const auto cancel = scheduler.schedule(1h, 1s, [&](const auto& own) {
        ++runs;
        own();
    });
    cancel();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(scheduler.now(), DispatchTime::max());
}

TEST(QueueSchedulerTest, RunsOnTheQueueAtTheMainLoopsTimes) {
    sys::TestMainLoop loop;
    QueueScheduler scheduler(loop);
    std::vector<std::string> ran;
    scheduler.schedule([&] { ran.push_back("now"); });
    scheduler.schedule(2s, [&] { ran.push_back("after 2 s"); });
    int repeats = 0;
    const auto cancel = scheduler.schedule(1s, 1s, [&](const auto&) { ++repeats; });

    loop.runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    // Three seconds cover the work due at 2 s and the repetitions at 1, 2 and 3 s.
    loop.advance(3s);
    EXPECT_EQ(ran.back(), "after 2 s");
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(scheduler.now(), loop.now());

    cancel();
    loop.advance(3s);
    EXPECT_EQ(repeats, 3);
}

// Work due before the current time is refused, and so is an interval of zero, with which a
// repetition would stay due at the same instant and an advance could not get past it.
TEST(SchedulerDeathTest, UnimplementedStopsAndTestSchedulerRefusesBrokenLimits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UnimplementedScheduler unimplemented;
    EXPECT_DEATH(unimplemented.now(), "TorvChronel/UnimplementedScheduler");
    EXPECT_DEATH(unimplemented.schedule([] {}), "TorvChronel/UnimplementedScheduler");
    EXPECT_DEATH(unimplemented.schedule(1s, [] {}), "TorvChronel/UnimplementedScheduler");
    EXPECT_DEATH(unimplemented.schedule(1s, 1s, [](const auto&) {}),
                 "TorvChronel/UnimplementedScheduler");

    TestScheduler scheduler;
    EXPECT_DEATH(scheduler.schedule(-1s, [] {}), "before its current time");
    EXPECT_DEATH(scheduler.schedule(1s, 0s, [](const auto&) {}), "greater than zero");
}

} // namespace
