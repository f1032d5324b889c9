/*
 * Tests SerialQueue's ordering, sync and sharing of a pool, then the global queue, fatal and
 * Timer. Jobs write to plain locals by reference, so a test must wait through sync, a future or a
 * condition before it reads them or lets them go out of scope. The timer tests run on a
 * TestMainLoop, whose clock moves when advance is called, so they need no real waiting.
 */
#include "system/runtime/Fatal.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/Timer.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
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
            // fetch_add answers the count before the addition: 0 when the job is alone, 1 or more
            // when another job is still between its two counter steps.
            if (running.fetch_add(1) != 0) {
                overlapped = true;
            }
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    // This job lines up behind the 2000 posted ones, so once it returns the vector is complete and
    // can be read here without a lock.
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
    EXPECT_FALSE(queue.runningInThisThread());
}

TEST(SerialQueueTest, SyncFromItsOwnJobIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The inner sync waits for a job that can start only when the outer one has ended, and the
    // outer one is waiting for the inner. The queue reports this instead of hanging.
    EXPECT_DEATH(
        {
            sys::SerialQueue queue("test.self");
            queue.sync([&] { queue.sync([] {}); });
        },
        "would never return");
}

// Every worker of the queue's pool calls sync at once while jobs are posted in between: the
// sync jobs run on their callers' threads, one at a time and in line with the posted jobs.
TEST(SerialQueueTest, SyncFromEveryThreadOfItsPoolRunsInLineWithoutDeadlock) {
    // Pool and queue are held by pointer so that the timeout branch can give them up without
    // running destructors that would wait for stuck threads.
    auto pool = std::make_unique<sys::ThreadPool>(4);
    auto queue = std::make_unique<sys::SerialQueue>("test.sync.all", *pool);
    constexpr int kCallers = 4;
    constexpr int kRounds = 50;

    std::mutex mutex;
    std::vector<int> order; // guarded by the queue itself
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    auto record = [&](int value) {
        if (running.fetch_add(1) != 0) {
            overlapped = true;
        }
        order.push_back(value);
        running.fetch_sub(1);
    };
    std::condition_variable allDone;
    int callersDone = 0;
    std::atomic<bool> syncOnCallerThread{true};
    for (int caller = 0; caller < kCallers; ++caller) {
        pool->post([&, caller] {
            for (int round = 0; round < kRounds; ++round) {
                // Each round adds two entries, -1 from the posted job and the caller's number from
                // the sync job, which makes 2 * 4 * 50 = 400 in all.
                queue->post([&] { record(-1); });
                const auto thread = std::this_thread::get_id();
                queue->sync([&] {
                    if (std::this_thread::get_id() != thread ||
                        sys::SerialQueue::current() != queue.get()) {
                        syncOnCallerThread = false;
                    }
                    record(caller);
                });
            }
            std::lock_guard lock(mutex);
            ++callersDone;
            allDone.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    if (!allDone.wait_for(lock, std::chrono::seconds(60),
                          [&] { return callersDone == kCallers; })) {
        queue.release(); // stuck: the pool cannot be torn down
        pool.release();
        FAIL() << callersDone << " of " << kCallers << " sync callers returned";
    }
    lock.unlock();
    // Each caller posts before it syncs, so with all callers done the posted jobs have run too.
    // The queue was built on the pool and has to go before it.
    queue.reset();
    pool.reset();
    EXPECT_EQ(order.size(), std::size_t{2 * kCallers * kRounds});
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(syncOnCallerThread);
}

TEST(SerialQueueTest, SyncWaitsForTheJobsPostedBeforeItAndAnswersItsValue) {
    sys::SerialQueue queue("test.sync.order");
    std::promise<void> gate;
    std::vector<int> order;
    // The gate holds up the queue's first job, so the sync may arrive while the job that pushes 1
    // is still waiting. That job was posted before the other thread started, so 1 comes first in
    // either case.
    queue.post([&] { gate.get_future().wait(); });
    queue.post([&] { order.push_back(1); });
    auto later = std::async(std::launch::async, [&] {
        return queue.sync([&] {
            order.push_back(2);
            return 7;
        });
    });
    gate.set_value();
    EXPECT_EQ(later.get(), 7);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The exception leaves the job and is rethrown by sync in the caller.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_EQ(queue.sync([] { return 5; }), 5); // the queue goes on after a throwing sync
}

// A queue whose jobs never run dry keeps its pool's only thread for a while only: then other
// work waiting on the pool gets a turn.
TEST(SerialQueueTest, AQueueThatNeverRunsDryLetsOtherPoolWorkRun) {
    // These locals are declared before the pool and the queue, so they are destroyed after them,
    // and a job still running at the end of the test finds them alive.
    std::atomic<bool> stop{false};
    std::function<void()> again;
    std::promise<void> otherRan;
    sys::ThreadPool pool(1);
    sys::SerialQueue queue("test.flood", pool);
    again = [&] {
        if (!stop) {
            // Each job posts its successor before it ends, so the queue always has a next job
            // until stop is set.
            queue.post(again);
        }
    };
    queue.post(again);
    pool.post([&] { otherRan.set_value(); });
    const bool ran = otherRan.get_future().wait_for(10s) == std::future_status::ready;
    // The flood is stopped before the result is checked, so the queue can run dry on failure as
    // well as on success.
    stop = true;
    EXPECT_TRUE(ran) << "the pool's other job did not run while the queue had jobs";
}

TEST(SerialQueueTest, GlobalQueueRunsJobsConcurrently) {
    std::promise<void> bothStarted;
    std::atomic<int> started{0};
    std::promise<void> release;
    // Both jobs wait for the same release, so each holds its own copy of a shared future.
    auto released = release.get_future().share();
    std::vector<std::future<void>> done;
    for (int i = 0; i < 2; ++i) {
        std::packaged_task<void()> job([&, released] {
            // Only the second job to start sees 1, so the promise is set once; setting it again
            // would throw.
            if (started.fetch_add(1) == 1) {
                bothStarted.set_value();
            }
            released.wait();
        });
        done.push_back(job.get_future());
        // A packaged_task can be moved but not copied; holding it through a shared_ptr makes the
        // lambda copyable.
        sys::globalQueue().post(
            [job = std::make_shared<std::packaged_task<void()>>(std::move(job))] { (*job)(); });
    }
    bothStarted.get_future().wait(); // only returns when two jobs run at once
    release.set_value();
    // Both jobs must have finished before the promises and the counter they use go out of scope.
    for (auto& d : done) {
        d.wait();
    }
}

TEST(FatalTest, PrintsTheMessageAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, hence the escaped parentheses.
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
    // The clock stands at the due time while a job runs, so the third entry reads 3 s although the
    // advance goes on to 3.5 s.
    EXPECT_EQ(at[2], sys::MainLoop::TimePoint{} + 3s);
    timer.cancel();
    loop.advance(10s);
    EXPECT_EQ(at.size(), 3u);
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(TimerTest, RepeatingTimerCanCancelItselfFromItsJob) {
    sys::TestMainLoop loop;
    int fired = 0;
    // The timer is declared before it is assigned, so its own job can refer to it.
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
    // The loop supplies the time but the queue runs the job, so get has to wait for the queue's
    // thread.
    EXPECT_EQ(ranOn.get_future().get(), &queue);
}

} // namespace
