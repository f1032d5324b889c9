#include "system/runtime/Fatal.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/Timer.hpp"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(SerialQueueTest, RunsJobsOneAtATimeInPostingOrder) {
    sys::SerialQueue queue("test.order");
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 2000; ++i) {
        queue.post([&, i] {
            if (running.fetch_add(1) != 0) {
                overlapped = true;
            }
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.sync([] {});
    ASSERT_EQ(order.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(order[i], i);
    }
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueueTest, CurrentQueueIsKnownInsideItsJobsOnly) {
    sys::SerialQueue queue("test.current");
    EXPECT_EQ(sys::SerialQueue::current(), nullptr);
    auto [current, label] = queue.sync([] {
        return std::make_pair(sys::SerialQueue::current(), sys::SerialQueue::current()->label());
    });
    EXPECT_EQ(current, &queue);
    EXPECT_EQ(label, "test.current");
    EXPECT_FALSE(queue.running_in_this_thread());
}

TEST(SerialQueueTest, SyncFromItsOwnJobIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            sys::SerialQueue queue("test.self");
            queue.sync([&] { queue.sync([] {}); });
        },
        "would never return");
}

TEST(SerialQueueTest, GlobalQueueRunsJobsConcurrently) {
    std::promise<void> bothStarted;
    std::atomic<int> started{0};
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<std::future<void>> done;
    for (int i = 0; i < 2; ++i) {
        std::packaged_task<void()> job([&, released] {
            if (started.fetch_add(1) == 1) {
                bothStarted.set_value();
            }
            released.wait();
        });
        done.push_back(job.get_future());
        sys::globalQueue().post(
            [job = std::make_shared<std::packaged_task<void()>>(std::move(job))] { (*job)(); });
    }
    bothStarted.get_future().wait(); // only returns when two jobs run at once
    release.set_value();
    for (auto& d : done) {
        d.wait();
    }
}

TEST(FatalTest, PrintsTheMessageAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(sys::fatal("Should call start(dependencies:) before anything"),
                 "Fatal error: Should call start\\(dependencies:\\) before anything");
}

TEST(TimerTest, OneShotFiresOnceOnTheLoopsClock) {
    sys::TestMainLoop loop;
    int fired = 0;
    auto timer = sys::Timer::once(2s, loop, [&] { ++fired; });
    EXPECT_TRUE(timer.isActive());
    loop.advance(1s);
    EXPECT_EQ(fired, 0);
    loop.advance(1s);
    EXPECT_EQ(fired, 1);
    loop.advance(10s);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST(TimerTest, RepeatingFiresEveryIntervalUntilCancelled) {
    sys::TestMainLoop loop;
    std::vector<sys::MainLoop::TimePoint> at;
    auto timer = sys::Timer::repeating(1s, 1s, loop, [&] { at.push_back(loop.now()); });
    loop.advance(3500ms);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[2], sys::MainLoop::TimePoint{} + 3s);
    timer.cancel();
    loop.advance(10s);
    EXPECT_EQ(at.size(), 3u);
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(TimerTest, RepeatingTimerCanCancelItselfFromItsJob) {
    sys::TestMainLoop loop;
    int fired = 0;
    sys::Timer timer;
    timer = sys::Timer::repeating(1s, 1s, loop, [&] {
        if (++fired == 2) {
            timer.cancel();
        }
    });
    loop.advance(10s);
    EXPECT_EQ(fired, 2);
}

TEST(TimerTest, PostsItsJobToTheGivenExecutor) {
    sys::TestMainLoop loop;
    sys::SerialQueue queue("test.timer");
    std::promise<sys::SerialQueue*> ranOn;
    auto timer = sys::Timer::once(1s, queue, [&] { ranOn.set_value(sys::SerialQueue::current()); });
    loop.advance(1s);
    EXPECT_EQ(ranOn.get_future().get(), &queue);
}

} // namespace
