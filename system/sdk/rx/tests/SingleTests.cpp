/*
 * Checks the single-value stream's rules on starting work, delivering one event, passing errors
 * and cancelling. ManualWork sits at the source and keeps the observer it was given, so a test
 * chooses when a value arrives, even a second one or one after a dispose; just and error deliver
 * inside the subscribe call instead. Throwing away the handle that subscribe returns does not end
 * the subscription.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/rx/Single.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using sys::rx::Disposable;
using sys::rx::Single;
using sys::rx::SingleEvent;
using sys::rx::SingleObserver;

// A stream whose work the test finishes by hand; it counts starts and cancels.
struct ManualWork {
    int starts = 0;
    int cancels = 0;
    std::optional<SingleObserver<int>> observer;

    Single<int> single() {
        return Single<int>::create([this](SingleObserver<int> next) {
            ++starts;
            // Only the latest subscriber is kept, so after a second subscription succeed no longer
            // reaches the first.
            observer = next;
            return Disposable([this] { ++cancels; });
        });
    }
    // Needs an earlier subscription: before one there is no observer to call.
    void succeed(int value) { (*observer)(SingleEvent<int>(std::in_place_index<0>, value)); }
};

// An exception pointer is read by rethrowing it. The error must derive from std::exception, or it
// leaves this function.
std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(SingleTests, WorkStartsOnEverySubscriptionAndNotBefore) {
    ManualWork work;
    const auto single = work.single().map([](int value) { return value * 2; });
    EXPECT_EQ(work.starts, 0);

    std::optional<int> first;
    single.subscribe([&](int value) { first = value; });
    work.succeed(21);
    single.subscribe([](int) {});
    EXPECT_EQ(first, 42);
    EXPECT_EQ(work.starts, 2);
}

TEST(SingleTests, OnlyTheFirstEventArrives) {
    ManualWork work;
    int values = 0;
    work.single().subscribe([&](int) { ++values; });
    work.succeed(1);
    work.succeed(2);
    EXPECT_EQ(values, 1);
}

TEST(SingleTests, ThrowInMapBecomesTheError) {
    std::string error;
    Single<int>::just(1)
        .map([](int) -> std::string { throw std::runtime_error("bad value"); })
        .subscribe([](std::string) { FAIL(); },
                   [&](std::exception_ptr e) { error = messageOf(e); });
    EXPECT_EQ(error, "bad value");
}

TEST(SingleTests, FlatMapSubscribesTheInnerStreamWithTheValue) {
    ManualWork inner;
    std::optional<std::string> result;
    Single<int>::just(5)
        .flatMap([&](int value) {
            // value is captured by copy, because the inner stream answers after this lambda has
            // returned: 5 + 10 gives "15".
            return inner.single().map([value](int other) { return std::to_string(value + other); });
        })
        .subscribe([&](std::string value) { result = value; });
    ASSERT_EQ(inner.starts, 1);
    inner.succeed(10);
    EXPECT_EQ(result, "15");
}

TEST(SingleTests, ErrorSkipsFlatMapAndReachesTheSubscriber) {
    bool transformed = false;
    std::string error;
    Single<int>::error(std::make_exception_ptr(std::runtime_error("no value")))
        .flatMap([&](int value) {
            transformed = true;
            return Single<int>::just(value);
        })
        .subscribe([](int) {}, [&](std::exception_ptr e) { error = messageOf(e); });
    EXPECT_FALSE(transformed);
    EXPECT_EQ(error, "no value");
}

TEST(SingleTests, DisposeCancelsTheWorkUnderWayAndSilencesTheSubscriber) {
    ManualWork outer;
    ManualWork inner;
    int values = 0;
    const auto subscription =
        outer.single().flatMap([&](int) { return inner.single(); }).subscribe([&](int) {
            ++values;
        });
    // Moves the chain on to the inner stream, so the dispose below has to reach that one's cancel
    // action.
    outer.succeed(1);
    subscription.dispose();
    EXPECT_EQ(inner.cancels, 1);
    // The work can still answer after its cancel; the disposed sink drops the value.
    inner.succeed(2);
    EXPECT_EQ(values, 0);
}

TEST(SingleTests, ObserveOnDeliversOnTheExecutorAndDropsAfterDispose) {
    sys::TestMainLoop loop;
    std::optional<int> value;
    Single<int>::just(3).observeOn(loop).subscribe([&](int v) { value = v; });
    // just has already delivered, but only as far as a task posted to the loop.
    EXPECT_FALSE(value);
    loop.runUntilIdle();
    EXPECT_EQ(value, 3);

    bool late = false;
    const auto subscription =
        Single<int>::just(4).observeOn(loop).subscribe([&](int) { late = true; });
    // The event already waits in the loop; its task still runs there and finds the subscription
    // ended.
    subscription.dispose();
    loop.runUntilIdle();
    EXPECT_FALSE(late);
}

} // namespace
