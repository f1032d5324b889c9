/*
 * Checks how elements and the end of a stream pass from a continuation, the producing side, to the
 * task that consumes the stream. A consumer spawned on a test main loop moves only inside
 * runUntilIdle or runUntil, so what holds between those calls is fixed and can be checked.
 * Termination is recorded by a handler that has to run exactly once, whichever side ends the
 * stream. The last test puts its consumer on the thread pool and orders the threads with promises
 * instead.
 */
#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/testing/CollectedStream.hpp"

#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using sys::testing::collect;

TEST(AsyncStreamTest, BuffersElementsYieldedBeforeTheConsumerStarts) {
    sys::TestMainLoop loop;
    auto [stream, continuation] = sys::AsyncStream<int>::make();
    EXPECT_EQ(continuation.yield(1), sys::YieldResult::enqueued);
    EXPECT_EQ(continuation.yield(2), sys::YieldResult::enqueued);
    EXPECT_EQ(continuation.yield(3), sys::YieldResult::enqueued);
    // The end is set behind the three buffered elements, not in place of them: yield(4) is
    // refused, while the consumer spawned afterwards still collects 1, 2 and 3.
    continuation.finish();
    EXPECT_EQ(continuation.yield(4), sys::YieldResult::terminated);
    auto handle = sys::spawn(loop, collect(std::move(stream)));
    loop.runUntilIdle();
    EXPECT_EQ(handle.get(), (std::vector<int>{1, 2, 3}));
}

TEST(AsyncStreamTest, ConsumerWaitsForElementsYieldedLaterFromAnotherThread) {
    sys::TestMainLoop loop;
    auto [stream, continuation] = sys::AsyncStream<int>::make();
    auto handle = sys::spawn(loop, collect(std::move(stream)));
    // Brings the consumer to its first wait, so that the first element yielded below has to wake
    // it.
    loop.runUntilIdle();
    EXPECT_FALSE(handle.isDone());
    // The job owns a copy of the continuation, because the handle can be done, and this test over,
    // while finish() is still returning on the worker.
    sys::globalQueue().post([c = continuation] {
        for (int i = 0; i < 100; ++i) {
            c.yield(i);
        }
        c.finish();
    });
    // Waiting for idle would not do here: the loop can run dry between two elements while the
    // worker is still yielding.
    loop.runUntil([&] { return handle.isDone(); });
    auto all = handle.get();
    ASSERT_EQ(all.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(all[i], i);
    }
}

TEST(AsyncStreamTest, BuildCallbackReceivesTheContinuationBeforeConstructionReturns) {
    sys::TestMainLoop loop;
    std::optional<sys::AsyncStream<int>::Continuation> kept;
    // The callback runs inside the constructor. It yields at once and copies the continuation out,
    // which shows that the copy still controls the stream after the callback has returned.
    sys::AsyncStream<int> stream([&](sys::AsyncStream<int>::Continuation c) {
        c.yield(7);
        kept = c;
    });
    ASSERT_TRUE(kept.has_value());
    kept->finish();
    auto handle = sys::spawn(loop, collect(std::move(stream)));
    loop.runUntilIdle();
    EXPECT_EQ(handle.get(), (std::vector<int>{7}));
}

TEST(AsyncStreamTest, TerminationHandlerRunsOnceWhenTheProducerFinishes) {
    sys::TestMainLoop loop;
    auto [stream, continuation] = sys::AsyncStream<int>::make();
    std::vector<sys::Termination> calls;
    continuation.onTermination([&](sys::Termination t) { calls.push_back(t); });
    auto handle = sys::spawn(loop, collect(std::move(stream)));
    loop.runUntilIdle();
    continuation.yield(1);
    continuation.finish();
    continuation.finish();
    // Checked before the loop runs again: the handler is called inside finish() and does not wait
    // for the consumer. The second finish() adds no call.
    EXPECT_EQ(calls, (std::vector<sys::Termination>{sys::Termination::finished}));
    loop.runUntilIdle();
    EXPECT_EQ(handle.get(), (std::vector<int>{1})); // buffered elements still delivered
    EXPECT_EQ(calls.size(), 1u);
}

TEST(AsyncStreamTest, TerminationHandlerRunsOnceWhenTheConsumersTaskIsCancelled) {
    sys::TestMainLoop loop;
    auto [stream, continuation] = sys::AsyncStream<int>::make();
    std::vector<sys::Termination> calls;
    continuation.onTermination([&](sys::Termination t) { calls.push_back(t); });
    auto handle = sys::spawn(loop, collect(std::move(stream)));
    loop.runUntilIdle();
    continuation.yield(1);
    loop.runUntilIdle(); // consumer takes 1 and waits again
    handle.cancel();
    // The handler has already run when cancel() returns, without a turn of the loop, and from then
    // on the producer's yield is refused.
    EXPECT_EQ(calls, (std::vector<sys::Termination>{sys::Termination::cancelled}));
    EXPECT_EQ(continuation.yield(2), sys::YieldResult::terminated);
    loop.runUntilIdle();
    EXPECT_EQ(handle.get(), (std::vector<int>{1})); // next() answered the end
    continuation.finish();
    EXPECT_EQ(calls.size(), 1u);
}

TEST(AsyncStreamTest, TerminationHandlerRunsOnceWhenTheConsumerDropsTheStream) {
    std::vector<sys::Termination> calls;
    std::optional<sys::AsyncStream<int>::Continuation> continuation;
    {
        // The pair stays whole, so the end of the block destroys the stream. The continuation
        // copied to the outer optional lives on and can see the result: the unread 1 does not
        // delay termination, which counts as cancelled.
        auto made = sys::AsyncStream<int>::make();
        continuation = made.second;
        continuation->onTermination([&](sys::Termination t) { calls.push_back(t); });
        continuation->yield(1);
    } // the stream is dropped here
    EXPECT_EQ(calls, (std::vector<sys::Termination>{sys::Termination::cancelled}));
    EXPECT_EQ(continuation->yield(2), sys::YieldResult::terminated);
    continuation->finish();
    EXPECT_EQ(calls.size(), 1u);
}

TEST(AsyncStreamTest, HandlerSetAfterTerminationRunsAtOnce) {
    auto [stream, continuation] = sys::AsyncStream<int>::make();
    continuation.finish();
    std::vector<sys::Termination> calls;
    // No later event could trigger this handler, since the stream has already ended, so
    // onTermination itself has to call it with the stored reason.
    continuation.onTermination([&](sys::Termination t) { calls.push_back(t); });
    EXPECT_EQ(calls, (std::vector<sys::Termination>{sys::Termination::finished}));
}

TEST(AsyncThrowingStreamTest, DeliversBufferedElementsThenTheError) {
    sys::TestMainLoop loop;
    auto [stream, continuation] = sys::AsyncThrowingStream<int>::make();
    continuation.yield(1);
    continuation.finish(std::make_exception_ptr(std::runtime_error("upstream failed")));
    std::vector<int> seen;
    // The coroutine reaches its captures through the closure object, so body must outlive the
    // task; a temporary lambda would leave them dangling. The two return strings tell an error
    // from a normal end.
    auto body = [&]() -> sys::Task<std::string> {
        try {
            while (auto v = co_await stream.next()) {
                seen.push_back(*v);
            }
        } catch (const std::runtime_error& e) {
            co_return e.what();
        }
        co_return "ended without error";
    };
    auto handle = sys::spawn(loop, body());
    loop.runUntilIdle();
    EXPECT_EQ(handle.get(), "upstream failed");
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(AsyncThrowingStreamTest, FinishWithoutErrorEndsNormally) {
    sys::TestMainLoop loop;
    auto [stream, continuation] = sys::AsyncThrowingStream<int>::make();
    continuation.yield(5);
    continuation.finish();
    auto handle = sys::spawn(loop, collect(std::move(stream)));
    loop.runUntilIdle();
    EXPECT_EQ(handle.get(), (std::vector<int>{5}));
}

} // namespace

namespace {

TEST(AsyncStreamTest, ConsumerOnThePoolCancelledWhileWaitingEndsAndTerminatesOnce) {
    auto [stream, continuation] = sys::AsyncStream<int>::make();
    std::promise<sys::Termination> terminated;
    // A second termination would make set_value throw, as a promise takes one value only.
    continuation.onTermination([&](sys::Termination t) { terminated.set_value(t); });
    std::promise<void> firstTaken;
    auto body = [&]() -> sys::Task<int> {
        int count = 0;
        while (auto v = co_await stream.next()) {
            if (++count == 1) {
                firstTaken.set_value();
            }
        }
        co_return count;
    };
    auto handle = sys::spawn(sys::globalQueue(), body());
    continuation.yield(1);
    // Makes the count exact: the first element is taken before the cancellation. The cancel may
    // reach the consumer just before or during its next wait, and either way the loop has to end
    // with a count of 1.
    firstTaken.get_future().wait();
    handle.cancel();
    EXPECT_EQ(terminated.get_future().get(), sys::Termination::cancelled);
    EXPECT_EQ(handle.get(), 1);
}

} // namespace
