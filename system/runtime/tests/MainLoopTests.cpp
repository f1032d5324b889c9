/*
 * Checks the main loop's job order, timers, waits, cross-thread calls and lifetime. The test loop
 * has a virtual clock that moves only through advance(), so timer tests need no real waiting; a
 * plain loop with the real clock is used where run() and stop() matter. Tests with a second thread
 * keep pumping the loop until a flag is set and join afterwards, since a worker inside sync()
 * needs the loop to run. The last tests cover posting to a loop that is being destroyed and
 * running one off its main thread.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(MainLoopTest, TestMainLoopIsCurrentWhileItLives) {
    // Taken before a test loop exists, to show at the end that the nested loops put back what they
    // replaced.
    sys::MainLoop& process = sys::MainLoop::current();
    {
        sys::TestMainLoop loop;
        EXPECT_EQ(&sys::mainLoop(), &loop);
        {
            sys::TestMainLoop inner;
            EXPECT_EQ(&sys::mainLoop(), &inner);
        }
        EXPECT_EQ(&sys::mainLoop(), &loop);
    }
    EXPECT_EQ(&sys::mainLoop(), &process);
}

TEST(MainLoopTest, RunUntilIdleRunsPostedJobsInOrderIncludingJobsTheyPost) {
    sys::TestMainLoop loop;
    std::vector<std::string> ran;
    loop.post([&] {
        ran.push_back("a");
        loop.post([&] { ran.push_back("c"); });
    });
    loop.post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    // Job a posts c while b is already waiting, so c goes behind b. The count of 3 includes the
    // job posted during the run.
    EXPECT_EQ(loop.runUntilIdle(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST(MainLoopTest, AdvanceRunsTimersInDueThenPostingOrder) {
    sys::TestMainLoop loop;
    std::vector<std::string> ran;
    loop.postAfter(2s, [&] { ran.push_back("first at 2s"); });
    loop.postAfter(1s, [&] { ran.push_back("second at 1s"); });
    loop.postAfter(1s, [&] { ran.push_back("third at 1s"); });
    // Going idle does not move the clock, so timers that are not due stay put.
    loop.runUntilIdle();
    EXPECT_TRUE(ran.empty());
    loop.advance(999ms);
    EXPECT_TRUE(ran.empty());
    // 999 ms and 2001 ms make 3 s, past both due times. The two 1 s timers keep their posting
    // order and the 2 s timer comes last, although it was posted first.
    loop.advance(2001ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"second at 1s", "third at 1s", "first at 2s"}));
    EXPECT_EQ(loop.now(), sys::MainLoop::TimePoint{} + 3s);
}

TEST(MainLoopTest, ATimerPostedByATimerRunsWithinTheSameAdvanceWhenDue) {
    sys::TestMainLoop loop;
    std::vector<sys::MainLoop::TimePoint> at;
    // While a timer runs, the clock shows its due time and not the target of the advance. The
    // inner timer is therefore due at 1 s + 1 s = 2 s, still within the 5 s.
    loop.postAfter(1s, [&] {
        at.push_back(loop.now());
        loop.postAfter(1s, [&] { at.push_back(loop.now()); });
    });
    loop.advance(5s);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], sys::MainLoop::TimePoint{} + 1s);
    EXPECT_EQ(at[1], sys::MainLoop::TimePoint{} + 2s);
}

TEST(MainLoopTest, CancelledTimerNeverRuns) {
    sys::TestMainLoop loop;
    bool ran = false;
    auto id = loop.postAfter(1s, [&] { ran = true; });
    EXPECT_TRUE(loop.cancel(id));
    // The second cancel answers false because the timer is already gone.
    EXPECT_FALSE(loop.cancel(id));
    loop.advance(2s);
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(MainLoopTest, RunUntilGivesUpAfterItsBoundNamingTheCallerAndKeepsTheClock) {
    sys::TestMainLoop loop;
    bool timerRan = false;
    loop.postAfter(1ms, [&] { timerRan = true; });
    int asked = 0;
    const auto started = std::chrono::steady_clock::now();
    // The message must name the line of the runUntil call, which stands exactly two lines below
    // this one; an added or removed line between them breaks the test.
    const int line = __LINE__ + 2;
    try {
        loop.runUntil([&] { return ++asked < 0; }, 50ms);
        ADD_FAILURE() << "a condition that never holds must end the wait";
    } catch (const sys::WaitTimedOut& timedOut) {
        const std::string message = timedOut.what();
        EXPECT_NE(message.find("MainLoopTests.cpp:" + std::to_string(line)), std::string::npos)
            << message;
        EXPECT_NE(message.find("within 50 ms"), std::string::npos) << message;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
    EXPECT_GT(asked, 1) << "the condition is asked again while waiting";
    EXPECT_FALSE(timerRan) << "the virtual clock does not move while waiting";
    EXPECT_EQ(loop.now(), sys::MainLoop::TimePoint{});
}

TEST(MainLoopTest, SyncFromMainRunsInline) {
    sys::TestMainLoop loop;
    EXPECT_TRUE(loop.isMainThread());
    EXPECT_EQ(loop.sync([] { return 7; }), 7);
    // Nothing was queued: a sync from the main thread that posted its job and waited would block
    // the very thread meant to run it.
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(MainLoopTest, SyncFromAWorkerRunsOnTheMainThreadAndWaits) {
    sys::TestMainLoop loop;
    std::atomic<bool> done{false};
    int answer = 0;
    std::thread::id ranOn;
    std::thread worker([&] {
        EXPECT_FALSE(loop.isMainThread());
        // Blocks the worker until the main thread, pumping in runUntil below, has run the job. The
        // done flag is posted only afterwards, so the loop cannot stop pumping too early.
        answer = loop.sync([&] {
            ranOn = std::this_thread::get_id();
            return 42;
        });
        loop.post([&] { done = true; });
    });
    loop.runUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainLoopTest, SyncRethrowsTheJobsException) {
    sys::TestMainLoop loop;
    std::atomic<bool> done{false};
    bool caught = false;
    std::thread worker([&] {
        // The exception has to cross back to the thread that called sync(). It is caught there
        // because one that escapes a std::thread ends the process.
        try {
            loop.sync([]() -> int { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        loop.post([&] { done = true; });
    });
    loop.runUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(caught);
}

TEST(MainLoopTest, RunReturnsAfterStop) {
    sys::MainLoop loop; // real clock, main thread = this thread
    int ran = 0;
    loop.post([&] { ++ran; });
    loop.post([&] {
        ++ran;
        loop.stop();
    });
    // Queued behind the job that calls stop(), so it must not run: ran stays at 2 and this job is
    // the one still pending.
    loop.post([&] { ++ran; });
    loop.run();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(loop.pending(), 1u);
}

// Timers of a running real-clock loop cancelled from another thread while the loop waits for
// them: the wait must not read the removed timer (AddressSanitizer reports it when it does).
TEST(MainLoopTest, RunSurvivesTimersCancelledFromAnotherThreadWhileItWaits) {
    sys::MainLoop loop; // real clock, main thread = this thread
    std::thread other([&] {
        for (int round = 0; round < 300; ++round) {
            // An hour away, so the timer never comes due and only the cancel can remove it.
            const auto timer = loop.postAfter(std::chrono::hours(1), [] {});
            std::atomic<bool> reached{false};
            loop.post([&] { reached = true; }); // after it, the loop waits for the timer
            while (!reached.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < 100; ++i) { // most often the loop is waiting by now
                std::this_thread::yield();
            }
            // Answers true since the timer has not run. Over 300 rounds, the cancel has many
            // chances to fall into the loop's wait.
            EXPECT_TRUE(loop.cancel(timer));
        }
        loop.stop();
    });
    loop.run();
    other.join();
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(MainLoopTest, AnAddressReachesItsLoopWhileItLivesAndDropsJobsAfter) {
    auto loop = std::make_unique<sys::TestMainLoop>();
    // The address is shared and outlives the loop, so a poster can hold it without keeping the
    // loop alive.
    const std::shared_ptr<sys::MainLoopAddress> address = loop->address();
    int ran = 0;
    EXPECT_TRUE(address->post([&] { ++ran; }));
    EXPECT_EQ(loop->runUntilIdle(), 1u);
    EXPECT_EQ(ran, 1);

    loop.reset();
    // Counts the copies of the capture: the refused job held a second one, and a count of 1 shows
    // that it was destroyed with the job.
    const auto captured = std::make_shared<int>(0);
    EXPECT_FALSE(address->post([&ran, captured] { ++ran; }));
    EXPECT_EQ(captured.use_count(), 1) << "the dropped job is destroyed, not kept";
    EXPECT_EQ(ran, 1);
}

// Posts through the address from another thread while the loop is destroyed: each post either
// reaches the living loop or is dropped (AddressSanitizer reports a post that reaches the freed
// loop).
TEST(MainLoopTest, AnAddressPostedToWhileItsLoopIsDestroyedNeverReachesTheFreedLoop) {
    for (int round = 0; round < 50; ++round) {
        auto loop = std::make_unique<sys::TestMainLoop>();
        std::atomic<int> posted{0};
        std::thread poster([&posted, address = loop->address()] {
            const auto giveUpAt = std::chrono::steady_clock::now() + 30s;
            // Ends when post() answers false, which happens once the loop is gone. The time limit
            // keeps a post that went on succeeding from hanging the join.
            while (address->post([] {}) && std::chrono::steady_clock::now() < giveUpAt) {
                ++posted;
            }
        });
        const auto giveUpAt = std::chrono::steady_clock::now() + 30s;
        // Waits for ten posts, so that the loop is destroyed while the poster is busy and not
        // before it has started.
        while (posted.load() < 10 && std::chrono::steady_clock::now() < giveUpAt) {
            std::this_thread::yield();
        }
        loop.reset();
        poster.join();
        ASSERT_GE(posted.load(), 10) << "the poster ran before the loop went";
    }
}

TEST(MainLoopTest, RunUntilIdleOffTheMainThreadIsFatal) {
    // In this style the death test runs the test program anew for the child instead of continuing
    // in a plain fork, which suits a body that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            sys::TestMainLoop loop;
            std::thread([&] { loop.runUntilIdle(); }).join();
        },
        "off the loop's main thread");
}

} // namespace
