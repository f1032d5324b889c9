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

sys::Task<int> add_one(sys::Task<int> inner) {
    co_return co_await std::move(inner) + 1;
}

sys::Task<int> fails() {
    throw std::runtime_error("failed");
    co_return 0;
}

TEST(TaskTest, SpawnedTaskRunsOnItsExecutorAndAnswersItsValue) {
    sys::TestMainLoop loop;
    auto handle = sys::spawn(loop, add_one(answer()));
    EXPECT_FALSE(handle.is_done()); // spawning never runs the task inside the call
    loop.run_until_idle();
    ASSERT_TRUE(handle.is_done());
    EXPECT_EQ(handle.get(), 43);
}

TEST(TaskTest, ErrorsTravelAsExceptionsThroughAwaitsAndHandles) {
    sys::TestMainLoop loop;
    auto caught_body = []() -> sys::Task<std::string> {
        try {
            co_await fails();
        } catch (const std::runtime_error& error) {
            co_return error.what();
        }
        co_return "no error";
    };
    auto caught = sys::spawn(loop, caught_body());
    auto uncaught = sys::spawn(loop, add_one(fails()));
    loop.run_until_idle();
    EXPECT_EQ(caught.get(), "failed");
    EXPECT_THROW(uncaught.get(), std::runtime_error);
}

TEST(TaskTest, SleepForResumesWhenTheVirtualClockReachesTheDelay) {
    sys::TestMainLoop loop;
    std::vector<sys::MainLoop::TimePoint> woke;
    auto handle_body = [&]() -> sys::Task<> {
        co_await sys::sleep_for(2s);
        woke.push_back(loop.now());
        co_await sys::sleep_for(500ms);
        woke.push_back(loop.now());
    };
    auto handle = sys::spawn(loop, handle_body());
    loop.run_until_idle();
    loop.advance(1999ms);
    EXPECT_TRUE(woke.empty());
    loop.advance(1ms);
    ASSERT_EQ(woke.size(), 1u);
    loop.advance(10s);
    ASSERT_EQ(woke.size(), 2u);
    EXPECT_EQ(woke[0], sys::MainLoop::TimePoint{} + 2s);
    EXPECT_EQ(woke[1], sys::MainLoop::TimePoint{} + 2500ms);
    EXPECT_TRUE(handle.is_done());
}

TEST(TaskTest, TaskCancelledDuringSleepWakesAtOnceWithCancellationError) {
    sys::TestMainLoop loop;
    bool cancelled_seen = false;
    auto handle_body = [&]() -> sys::Task<int> {
        bool threw = false;
        try {
            co_await sys::sleep_for(1h);
        } catch (const sys::CancellationError&) {
            threw = true;
        }
        cancelled_seen = threw && co_await sys::task_is_cancelled();
        co_await sys::check_cancellation();
        co_return 1;
    };
    auto handle = sys::spawn(loop, handle_body());
    loop.run_until_idle();
    EXPECT_FALSE(handle.is_done());
    handle.cancel();
    EXPECT_FALSE(handle.is_done()); // the wake-up is posted, never run inside cancel()
    loop.run_until_idle();          // no clock advance needed
    ASSERT_TRUE(handle.is_done());
    EXPECT_TRUE(cancelled_seen);
    EXPECT_THROW(handle.get(), sys::CancellationError);
    EXPECT_EQ(loop.pending(), 0u); // the sleep's timer was removed
}

TEST(TaskTest, CancellationIsCooperative) {
    sys::TestMainLoop loop;
    std::vector<std::string> steps;
    sys::Promise<> gate;
    auto handle_body = [&]() -> sys::Task<> {
        steps.push_back(co_await sys::task_is_cancelled() ? "cancelled" : "running");
        co_await gate; // waiting on a promise does not react to cancellation
        steps.push_back(co_await sys::task_is_cancelled() ? "cancelled" : "running");
        try {
            co_await sys::sleep_for(0s); // sleeping in a cancelled task fails at once
        } catch (const sys::CancellationError&) {
            steps.push_back("sleep failed");
        }
        co_await sys::check_cancellation();
        steps.push_back("not reached");
    };
    auto handle = sys::spawn(loop, handle_body());
    loop.run_until_idle();
    handle.cancel();
    loop.run_until_idle();
    EXPECT_FALSE(handle.is_done());
    gate.resolve();
    loop.run_until_idle();
    EXPECT_EQ(steps, (std::vector<std::string>{"running", "cancelled", "sleep failed"}));
    EXPECT_THROW(handle.get(), sys::CancellationError);
}

TEST(TaskTest, ContinuationCompletedFromAPoolThreadResumesOnTheTasksOwnExecutor) {
    sys::TestMainLoop loop;
    sys::Promise<int> promise;
    bool resumed_on_main = false;
    auto handle_body = [&]() -> sys::Task<int> {
        int value = co_await promise;
        resumed_on_main = loop.is_main_thread();
        co_return value;
    };
    auto handle = sys::spawn(loop, handle_body());
    loop.run_until_idle();
    // The main thread blocks (without pumping) while a pool thread resolves the promise.
    std::promise<bool> done_inside_resolve;
    sys::global_queue().post([&] {
        promise.resolve(7);
        done_inside_resolve.set_value(handle.is_done());
    });
    EXPECT_FALSE(done_inside_resolve.get_future().get()); // never resumed inside resolve()
    EXPECT_FALSE(handle.is_done());
    loop.run_until_idle(); // the continuation waits for its own executor
    ASSERT_TRUE(handle.is_done());
    EXPECT_TRUE(resumed_on_main);
    EXPECT_EQ(handle.get(), 7);
}

TEST(TaskTest, TaskOnASerialQueueResumesOnThatQueueAfterAwaitingAPoolCallback) {
    sys::SerialQueue queue("test.task");
    auto handle_body = []() -> sys::Task<bool> {
        int v = co_await sys::with_continuation<int>(
            [](sys::Promise<int> p) { sys::global_queue().post([p]() mutable { p.resolve(5); }); });
        co_return v == 5 && sys::SerialQueue::current() !=
                                nullptr&& sys::SerialQueue::current()->label() == "test.task";
    };
    auto handle = sys::spawn(queue, handle_body());
    EXPECT_TRUE(handle.get());
}

TEST(TaskTest, RejectedPromiseRethrowsInTheAwaitingTask) {
    sys::TestMainLoop loop;
    sys::Promise<> promise;
    auto handle_body = [&]() -> sys::Task<> { co_await promise; };
    auto handle = sys::spawn(loop, handle_body());
    loop.run_until_idle();
    EXPECT_TRUE(promise.reject(std::make_exception_ptr(std::runtime_error("no"))));
    EXPECT_FALSE(promise.resolve());
    loop.run_until_idle();
    EXPECT_THROW(handle.get(), std::runtime_error);
}

sys::Task<std::string> label_after_hop(sys::SerialQueue& queue) {
    co_await sys::resume_on(queue);
    co_return sys::SerialQueue::current()->label();
}

TEST(TaskTest, AwaitingAChildThatHopsKeepsTheAwaitingTasksExecutor) {
    sys::TestMainLoop loop;
    sys::SerialQueue queue("test.hop");
    std::string child_ran_on;
    bool back_on_main = false;
    auto handle_body = [&]() -> sys::Task<> {
        child_ran_on = co_await label_after_hop(queue);
        back_on_main = loop.is_main_thread() && &(co_await sys::this_executor()) == &loop;
    };
    auto handle = sys::spawn(loop, handle_body());
    loop.run_until([&] { return handle.is_done(); });
    EXPECT_EQ(child_ran_on, "test.hop");
    EXPECT_TRUE(back_on_main);
}

TEST(TaskTest, TaskAwaitsAnotherSpawnedTasksHandle) {
    sys::TestMainLoop loop;
    auto worker = sys::spawn(sys::global_queue(), answer());
    auto waiter_body = [&]() -> sys::Task<int> {
        int v = co_await worker;
        EXPECT_TRUE(loop.is_main_thread());
        co_return v * 2;
    };
    auto waiter = sys::spawn(loop, waiter_body());
    loop.run_until([&] { return waiter.is_done(); });
    EXPECT_EQ(waiter.get(), 84);
}

TEST(TaskTest, ManyTasksOnThePoolAllComplete) {
    std::vector<sys::TaskHandle<int>> handles;
    for (int i = 0; i < 200; ++i) {
        handles.push_back(sys::spawn(sys::global_queue(), [](int n) -> sys::Task<int> {
            co_await sys::yield_now();
            co_return n;
        }(i)));
    }
    long sum = 0;
    for (auto& h : handles) {
        sum += h.get();
    }
    EXPECT_EQ(sum, 199 * 200 / 2);
}

TEST(TaskTest, RunBlockingAnswersTheTasksValue) {
    EXPECT_EQ(sys::run_blocking(sys::global_queue(), add_one(answer())), 43);
}

} // namespace

namespace {

TEST(TaskTest, TaskOnASerialQueueSleepsOnTheTestLoopsClockAndWakesOnItsQueue) {
    sys::TestMainLoop loop;
    sys::SerialQueue queue("test.sleeper");
    auto body = [&]() -> sys::Task<std::string> {
        co_await sys::sleep_for(5s);
        co_return sys::SerialQueue::current()->label();
    };
    auto handle = sys::spawn(queue, body());
    // The sleep's timer is on the test loop once the task has started on the queue.
    loop.run_until([&] { return loop.pending() == 1; });
    loop.advance(4s);
    EXPECT_FALSE(handle.is_done());
    loop.advance(1s);
    EXPECT_EQ(handle.get(), "test.sleeper");
}

TEST(TaskTest, AwaitingAPromiseTwiceIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            sys::TestMainLoop loop;
            sys::Promise<int> promise;
            auto body = [&]() -> sys::Task<int> { co_return co_await promise; };
            auto first = sys::spawn(loop, body());
            auto second = sys::spawn(loop, body());
            loop.run_until_idle();
        },
        "awaited more than once");
}

TEST(MainLoopProcessTest, TheProcessLoopsMainThreadIsTheThreadThatStartedTheProgram) {
    EXPECT_TRUE(sys::is_main_thread()); // gtest runs tests on the program's first thread
    bool on_worker = true;
    std::thread([&] { on_worker = sys::is_main_thread(); }).join();
    EXPECT_FALSE(on_worker);
}

} // namespace
