/*
 * Checks how a shared future hands its value to coroutines that wait for it. Tests spawn waiters
 * on a main loop, run it until they park, complete the future, then run it again so the waiters
 * resume. Copies of a future share one state, so completing one copy releases waiters on the
 * others.
 */
#include "libs/foundation/Future.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tamblin {
namespace {

struct Arrivals {
    std::vector<std::string> order;
};

// Parameters taken by value live in the coroutine frame across the suspension; arrivals is a
// reference and must outlive the task.
sys::Task<> awaitAndRecord(Future<std::string> future, Arrivals& arrivals, std::string name) {
    const std::string value = co_await future.get();
    arrivals.order.push_back(name + "=" + value);
}

TEST(Future, ParkedWaitersReceiveTheValueInOrderOfArrivalAndLaterCallersAtOnce) {
    sys::TestMainLoop loop;
    Future<std::string> future;
    Arrivals arrivals;
    for (const char* name : {"a", "b", "c"}) {
        sys::spawn(loop, awaitAndRecord(future, arrivals, name));
    }
    loop.runUntilIdle();
    EXPECT_TRUE(arrivals.order.empty());

    future.complete("v");
    EXPECT_TRUE(arrivals.order.empty()); // released callers never run inside complete
    loop.runUntilIdle();
    EXPECT_EQ(arrivals.order, (std::vector<std::string>{"a=v", "b=v", "c=v"}));

    sys::spawn(loop, awaitAndRecord(future, arrivals, "late"));
    loop.runUntilIdle();
    EXPECT_EQ(arrivals.order.back(), "late=v");
}

TEST(Future, SecondCompletionFailsAndChangesNothing) {
    sys::TestMainLoop loop;
    Future<int> future;
    future.complete(1);
    try {
        future.complete(2);
        FAIL() << "a second completion must fail";
    } catch (const Future<int>::Error& error) {
        // The error carries the value that was kept, 1, then the refused one, 2.
        EXPECT_EQ(error, (Future<int>::Error(1, 2)));
        EXPECT_STREQ(error.what(), "");
    }
    // The future is passed as a parameter, not captured, because the temporary lambda is gone
    // before the coroutine resumes.
    auto value = sys::spawn(
        loop, [](Future<int> f) -> sys::Task<int> { co_return co_await f.get(); }(future));
    loop.runUntilIdle();
    EXPECT_EQ(value.get(), 1);
}

TEST(Future, EmptyFutureReleasesEveryWaiterAndCancellationDoesNotRelease) {
    sys::TestMainLoop loop;
    Future<> ready;
    auto waiter = [](Future<> f) -> sys::Task<> { co_await f.wait(); };
    auto first = sys::spawn(loop, waiter(ready));
    auto cancelled = sys::spawn(loop, waiter(ready));
    loop.runUntilIdle();
    cancelled.cancel();
    loop.runUntilIdle();
    // Cancelling a parked waiter leaves it parked; it finishes only with the completion below, and
    // without an error.
    EXPECT_FALSE(cancelled.isDone());

    sys::globalQueue().post([ready] { ready.complete(); });
    loop.runUntil([&] { return first.isDone() && cancelled.isDone(); });
    EXPECT_NO_THROW(first.get());
    EXPECT_NO_THROW(cancelled.get());
    EXPECT_THROW(ready.complete(), Future<>::Error);
}

} // namespace
} // namespace tamblin
