/*
 * Drives coroutine tasks through spawn, co_await and their handles, mostly on a TestMainLoop whose
 * clock the test moves. runUntilIdle runs what is ready now, advance moves the time, and runUntil
 * goes on until a condition holds that another thread may bring about. Between these calls the
 * tests read isDone to show that a task does not resume inside spawn, cancel or resolve. Lambda
 * bodies that capture are kept in locals, because a coroutine's captures live in the lambda object
 * and not in its frame, so the lambda must outlive the task.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

sys::Task<int> answer() {
    co_return 42;
}

// Taking the inner task by value puts it in this coroutine's frame, where it stays alive while it
// is awaited. With answer() as the inner task the result is 42 + 1 = 43.
sys::Task<int> addOne(sys::Task<int> inner) {
    co_return co_await std::move(inner) + 1;
}

sys::Task<int> fails() {
    throw std::runtime_error("failed");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // at the call itself instead of at the await.
    co_return 0;
}

TEST(TaskTest, SpawnedTaskRunsOnItsExecutorAndAnswersItsValue) {
    sys::TestMainLoop loop;
    auto handle = sys::spawn(loop, addOne(answer()));
    EXPECT_FALSE(handle.isDone()); // spawning never runs the task inside the call
    loop.runUntilIdle();
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.get(), 43);
}

TEST(TaskTest, ErrorsTravelAsExceptionsThroughAwaitsAndHandles) {
    sys::TestMainLoop loop;
    auto caughtBody = []() -> sys::Task<std::string> {
        try {
            co_await fails();
        } catch (const std::runtime_error& error) {
            co_return error.what();
        }
        co_return "no error";
    };
    auto caught = sys::spawn(loop, caughtBody());
    // Here the error crosses two levels: it leaves fails, passes through addOne's await uncaught
    // and is kept in the handle until get.
    auto uncaught = sys::spawn(loop, addOne(fails()));
    loop.runUntilIdle();
    EXPECT_EQ(caught.get(), "failed");
    EXPECT_THROW(uncaught.get(), std::runtime_error);
}

TEST(TaskTest, SleepForResumesWhenTheVirtualClockReachesTheDelay) {
    sys::TestMainLoop loop;
    std::vector<sys::MainLoop::TimePoint> woke;
    auto handleBody = [&]() -> sys::Task<> {
        co_await sys::sleepFor(2s);
        woke.push_back(loop.now());
        co_await sys::sleepFor(500ms);
        woke.push_back(loop.now());
    };
    auto handle = sys::spawn(loop, handleBody());
    // Starts the task so that its first sleep is counted from time zero; the two advances below
    // then stop 1 ms short of 2 s and exactly on it.
    loop.runUntilIdle();
    loop.advance(1999ms);
    EXPECT_TRUE(woke.empty());
    loop.advance(1ms);
    ASSERT_EQ(woke.size(), 1u);
    // The jump ends at 12 s, but the task wakes at its own due time, so the second entry is 2 s +
    // 500 ms = 2.5 s.
    loop.advance(10s);
    ASSERT_EQ(woke.size(), 2u);
    EXPECT_EQ(woke[0], sys::MainLoop::TimePoint{} + 2s);
    EXPECT_EQ(woke[1], sys::MainLoop::TimePoint{} + 2500ms);
    EXPECT_TRUE(handle.isDone());
}

TEST(TaskTest, TaskCancelledDuringSleepWakesAtOnceWithCancellationError) {
    sys::TestMainLoop loop;
    bool cancelledSeen = false;
    auto handleBody = [&]() -> sys::Task<int> {
        bool threw = false;
        try {
            co_await sys::sleepFor(1h);
        } catch (const sys::CancellationError&) {
            threw = true;
        }
        // Catching the error does not clear the cancellation: the task still counts as cancelled
        // here, and the check below throws, so the value 1 is never returned.
        cancelledSeen = threw && co_await sys::taskIsCancelled();
        co_await sys::checkCancellation();
        co_return 1;
    };
    auto handle = sys::spawn(loop, handleBody());
    loop.runUntilIdle();
    EXPECT_FALSE(handle.isDone());
    handle.cancel();
    EXPECT_FALSE(handle.isDone()); // the wake-up is posted, never run inside cancel()
    loop.runUntilIdle();           // no clock advance needed
    ASSERT_TRUE(handle.isDone());
    EXPECT_TRUE(cancelledSeen);
    EXPECT_THROW(handle.get(), sys::CancellationError);
    EXPECT_EQ(loop.pending(), 0u); // the sleep's timer was removed
}

TEST(TaskTest, CancellationIsCooperative) {
    sys::TestMainLoop loop;
    std::vector<std::string> steps;
    sys::Promise<> gate;
    auto handleBody = [&]() -> sys::Task<> {
        steps.push_back(co_await sys::taskIsCancelled() ? "cancelled" : "running");
        co_await gate; // waiting on a promise does not react to cancellation
        steps.push_back(co_await sys::taskIsCancelled() ? "cancelled" : "running");
        try {
            co_await sys::sleepFor(0s); // sleeping in a cancelled task fails at once
        } catch (const sys::CancellationError&) {
            steps.push_back("sleep failed");
        }
        co_await sys::checkCancellation();
        steps.push_back("not reached");
    };
    auto handle = sys::spawn(loop, handleBody());
    loop.runUntilIdle();
    // The task is parked on the gate at this point. Cancelling marks it but does not wake it, so
    // it stays unfinished until the gate is resolved.
    handle.cancel();
    loop.runUntilIdle();
    EXPECT_FALSE(handle.isDone());
    gate.resolve();
    loop.runUntilIdle();
    // The first step ran before the cancel and the other two after it; the final check threw
    // before the last push.
    EXPECT_EQ(steps, (std::vector<std::string>{"running", "cancelled", "sleep failed"}));
    EXPECT_THROW(handle.get(), sys::CancellationError);
}

TEST(TaskTest, ContinuationCompletedFromAPoolThreadResumesOnTheTasksOwnExecutor) {
    sys::TestMainLoop loop;
    sys::Promise<int> promise;
    bool resumedOnMain = false;
    auto handleBody = [&]() -> sys::Task<int> {
        int value = co_await promise;
        resumedOnMain = loop.isMainThread();
        co_return value;
    };
    auto handle = sys::spawn(loop, handleBody());
    // Brings the task to its await first, so the pool thread resolves a promise that already has a
    // waiter.
    loop.runUntilIdle();
    // The main thread blocks (without pumping) while a pool thread resolves the promise.
    std::promise<bool> doneInsideResolve;
    sys::globalQueue().post([&] {
        promise.resolve(7);
        doneInsideResolve.set_value(handle.isDone());
    });
    // Waiting on the future keeps this thread from running the loop, so the task could have
    // finished by now only by resuming on the pool thread.
    EXPECT_FALSE(doneInsideResolve.get_future().get()); // never resumed inside resolve()
    EXPECT_FALSE(handle.isDone());
    loop.runUntilIdle(); // the continuation waits for its own executor
    ASSERT_TRUE(handle.isDone());
    EXPECT_TRUE(resumedOnMain);
    EXPECT_EQ(handle.get(), 7);
}

TEST(TaskTest, TaskOnASerialQueueResumesOnThatQueueAfterAwaitingAPoolCallback) {
    sys::SerialQueue queue("test.task");
    auto handleBody = []() -> sys::Task<bool> {
        // The promise is copied into the pool job, and resolving that copy resumes the task. The
        // lambda is mutable because resolve is called on its own copy.
        int v = co_await sys::withContinuation<int>(
            [](sys::Promise<int> p) { sys::globalQueue().post([p]() mutable { p.resolve(5); }); });
        co_return v == 5 && sys::SerialQueue::current() !=
                                nullptr&& sys::SerialQueue::current() -> label() == "test.task";
    };
    auto handle = sys::spawn(queue, handleBody());
    // No loop needs pumping here: get blocks this thread while the queue and the pool do the work.
    EXPECT_TRUE(handle.get());
}

// Counts the copies of a lambda's capture. A compiler that builds a capture written inside a
// co_await operand twice and destroys it three times (g++ 12 did) shows a mismatch here, and a
// double free under the address sanitizer.
struct CountedCapture {
    static inline int made = 0;
    static inline int gone = 0;
    int value = 0;
    explicit CountedCapture(int v)
        : value(v) {
        ++made;
    }
    CountedCapture(const CountedCapture& other)
        : value(other.value) {
        ++made;
    }
    // A move counts as one more object made, since the object moved from is still destroyed and
    // counted in gone.
    CountedCapture(CountedCapture&& other) noexcept
        : value(other.value) {
        ++made;
    }
    ~CountedCapture() { ++gone; }
};

TEST(TaskTest, ALambdaWrittenInsideACoAwaitOperandIsMadeAndDestroyedInPairs) {
    sys::TestMainLoop loop;
    // The counters are static and would carry over when the test is repeated in one process.
    CountedCapture::made = CountedCapture::gone = 0;
    auto handleBody = []() -> sys::Task<int> {
        co_return co_await sys::withContinuation<int>([capture =
                                                           CountedCapture(6)](sys::Promise<int> p) {
            // Only the int goes into the pool job, so no CountedCapture is made or destroyed on a
            // pool thread and the counters can be plain ints.
            sys::globalQueue().post([p, value = capture.value]() mutable { p.resolve(value + 1); });
        });
    };
    auto handle = sys::spawn(loop, handleBody());
    // The loop can be idle while the pool job is still on its way, so the test waits for the task
    // itself.
    loop.runUntil([&] { return handle.isDone(); });
    EXPECT_EQ(handle.get(), 7);
    // Rules out an empty success where both counters are 0. The exact number is left open because
    // it depends on how often the lambda is copied or moved.
    EXPECT_GT(CountedCapture::made, 0);
    EXPECT_EQ(CountedCapture::made, CountedCapture::gone);
}

TEST(TaskTest, RejectedPromiseRethrowsInTheAwaitingTask) {
    sys::TestMainLoop loop;
    sys::Promise<> promise;
    auto handleBody = [&]() -> sys::Task<> { co_await promise; };
    auto handle = sys::spawn(loop, handleBody());
    loop.runUntilIdle();
    EXPECT_TRUE(promise.reject(std::make_exception_ptr(std::runtime_error("no"))));
    // The first outcome wins: after the reject, resolve answers false and the task still sees the
    // error.
    EXPECT_FALSE(promise.resolve());
    loop.runUntilIdle();
    EXPECT_THROW(handle.get(), std::runtime_error);
}

// The queue is taken by reference, so it must outlive the task. The hop has to come first, because
// current() is null on a thread that is not running a queue's job.
sys::Task<std::string> labelAfterHop(sys::SerialQueue& queue) {
    co_await sys::resumeOn(queue);
    co_return sys::SerialQueue::current()->label();
}

TEST(TaskTest, AwaitingAChildThatHopsKeepsTheAwaitingTasksExecutor) {
    sys::TestMainLoop loop;
    sys::SerialQueue queue("test.hop");
    std::string childRanOn;
    bool backOnMain = false;
    auto handleBody = [&]() -> sys::Task<> {
        childRanOn = co_await labelAfterHop(queue);
        // Checks both the thread the code runs on and the executor the task reports, since the
        // child's hop could have changed either one.
        backOnMain = loop.isMainThread() && &(co_await sys::thisExecutor()) == &loop;
    };
    auto handle = sys::spawn(loop, handleBody());
    loop.runUntil([&] { return handle.isDone(); });
    EXPECT_EQ(childRanOn, "test.hop");
    EXPECT_TRUE(backOnMain);
}

TEST(TaskTest, TaskAwaitsAnotherSpawnedTasksHandle) {
    sys::TestMainLoop loop;
    auto worker = sys::spawn(sys::globalQueue(), answer());
    auto waiterBody = [&]() -> sys::Task<int> {
        // The worker may finish before or after this await begins; both orders must give 42 * 2 =
        // 84.
        int v = co_await worker;
        EXPECT_TRUE(loop.isMainThread());
        co_return v * 2;
    };
    auto waiter = sys::spawn(loop, waiterBody());
    loop.runUntil([&] { return waiter.isDone(); });
    EXPECT_EQ(waiter.get(), 84);
}

TEST(TaskTest, ManyTasksOnThePoolAllComplete) {
    std::vector<sys::TaskHandle<int>> handles;
    for (int i = 0; i < 200; ++i) {
        // This lambda is a temporary that is gone after the statement, so it captures nothing; n
        // is a parameter and is copied into the coroutine's frame.
        handles.push_back(sys::spawn(sys::globalQueue(), [](int n) -> sys::Task<int> {
            co_await sys::yieldNow();
            co_return n;
        }(i)));
    }
    long sum = 0;
    for (auto& h : handles) {
        sum += h.get();
    }
    // The values 0 to 199 add up to 19900, so a lost or repeated result would most likely change
    // the sum.
    EXPECT_EQ(sum, 199 * 200 / 2);
}

TEST(TaskTest, RunBlockingAnswersTheTasksValue) {
    EXPECT_EQ(sys::runBlocking(sys::globalQueue(), addOne(answer())), 43);
}

} // namespace

namespace {

TEST(TaskTest, TaskOnASerialQueueSleepsOnTheTestLoopsClockAndWakesOnItsQueue) {
    sys::TestMainLoop loop;
    sys::SerialQueue queue("test.sleeper");
    auto body = [&]() -> sys::Task<std::string> {
        co_await sys::sleepFor(5s);
        co_return sys::SerialQueue::current()->label();
    };
    auto handle = sys::spawn(queue, body());
    // The sleep's timer is on the test loop once the task has started on the queue.
    loop.runUntil([&] { return loop.pending() == 1; });
    loop.advance(4s);
    EXPECT_FALSE(handle.isDone());
    loop.advance(1s);
    // The advance reaches 5 s and the wake-up goes to the queue's thread, so get waits for it
    // where isDone could still be false.
    EXPECT_EQ(handle.get(), "test.sleeper");
}

TEST(TaskTest, AwaitingAPromiseTwiceIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both tasks await the same promise, which accepts a single waiter, so the second one to reach
    // it ends the process.
    EXPECT_DEATH(
        {
            sys::TestMainLoop loop;
            sys::Promise<int> promise;
            auto body = [&]() -> sys::Task<int> { co_return co_await promise; };
            auto first = sys::spawn(loop, body());
            auto second = sys::spawn(loop, body());
            loop.runUntilIdle();
        },
        "awaited more than once");
}

TEST(MainLoopProcessTest, TheProcessLoopsMainThreadIsTheThreadThatStartedTheProgram) {
    EXPECT_TRUE(sys::isMainThread()); // gtest runs tests on the program's first thread
    // Starts as true so that the check fails unless the thread really writes false.
    bool onWorker = true;
    std::thread([&] { onWorker = sys::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

} // namespace
