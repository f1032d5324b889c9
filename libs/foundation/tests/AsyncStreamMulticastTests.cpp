/*
 * Checks that one upstream is shared by many subscribers: what each receives depending on when it
 * joined, how leaving works, and how the end or a failure is passed on. A test moves the stream
 * into a multicast, keeps the continuation as the producer, and mostly collects subscriptions into
 * a Received. On a TestMainLoop the tasks wait for the next pump, so joining, yielding and
 * cancelling can be placed in an exact order; one test pulls on the pool instead.
 */
#include "libs/foundation/AsyncStreamMulticast.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/CollectedStream.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblin {
namespace {

using Multicast = AsyncStreamMulticast<sys::AsyncStream<int>>;

using Received = sys::testing::CollectedStream<int>;

// The tests that use `upstream` move its stream half into a multicast and keep the continuation
// half as the producer.
class MulticastTest : public ::testing::Test {
protected:
    sys::TestMainLoop loop;
    std::pair<sys::AsyncStream<int>, sys::AsyncStream<int>::Continuation> upstream =
        sys::AsyncStream<int>::make();
};

TEST_F(MulticastTest, NothingIsPulledBeforeTheFirstSubscriberWhoGetsTheBufferedElements) {
    upstream.second.yield(1);
    upstream.second.yield(2);
    auto multicast = Multicast::make(std::move(upstream.first), loop);
    // With no subscriber yet this pulls nothing; had it pulled, 1 and 2 would be lost to the
    // subscribers below.
    loop.runUntilIdle();
    Received first, second;
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), first));
    // Joins before the loop runs again, so it misses nothing either.
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), second));
    upstream.second.yield(3);
    upstream.second.finish();
    loop.runUntilIdle();
    EXPECT_EQ(first.elements, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second.elements, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(first.ended && second.ended);
    // The end of the upstream also clears the subscriber list.
    EXPECT_EQ(multicast->subscriberCount(), 0u);
}

TEST_F(MulticastTest, LateJoinerIsServedFromTheElementAfterItsSubscribeReturned) {
    auto multicast = Multicast::make(std::move(upstream.first), loop);
    Received early, late;
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), early));
    upstream.second.yield(1);
    // Delivers 1 before `late` joins, so `late` starts with 2.
    loop.runUntilIdle();
    // No pumping between subscribe() and the next yield: registration is already done.
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), late));
    upstream.second.yield(2);
    upstream.second.yield(3);
    upstream.second.finish();
    loop.runUntilIdle();
    EXPECT_EQ(early.elements, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(late.elements, (std::vector<int>{2, 3}));
}

TEST_F(MulticastTest, SubscriberArrivingAfterTheUpstreamEndedIsFinishedAtOnce) {
    auto multicast = Multicast::make(std::move(upstream.first), loop);
    Received first, afterEnd;
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), first));
    upstream.second.finish();
    loop.runUntilIdle();
    ASSERT_TRUE(first.ended);
    // The multicast remembers that its upstream ended, so a subscription made now closes without
    // an element instead of waiting for one.
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), afterEnd));
    loop.runUntilIdle();
    EXPECT_TRUE(afterEnd.ended);
    EXPECT_TRUE(afterEnd.elements.empty());
}

TEST_F(MulticastTest, CancelledSubscriberLeavesAndTheUpstreamIsStillPulledWithoutSubscribers) {
    auto multicast = Multicast::make(std::move(upstream.first), loop);
    Received leaving, staying, newcomer;
    auto leavingTask = sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), leaving));
    auto stayingTask = sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), staying));
    upstream.second.yield(1);
    loop.runUntilIdle();
    leavingTask.cancel();
    // The cancelled task has to run before its subscription is gone and the count drops.
    loop.runUntilIdle();
    EXPECT_EQ(multicast->subscriberCount(), 1u);
    upstream.second.yield(2);
    loop.runUntilIdle();
    EXPECT_EQ(leaving.elements, (std::vector<int>{1}));
    EXPECT_EQ(staying.elements, (std::vector<int>{1, 2}));

    stayingTask.cancel();
    loop.runUntilIdle();
    EXPECT_EQ(multicast->subscriberCount(), 0u);
    upstream.second.yield(3); // pulled and handed to nobody
    loop.runUntilIdle();
    // Joins after 3 was pulled, and nothing is replayed, so 4 is its first element.
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), newcomer));
    upstream.second.yield(4);
    upstream.second.finish();
    loop.runUntilIdle();
    EXPECT_EQ(newcomer.elements, (std::vector<int>{4}));
}

TEST_F(MulticastTest, DestroyedBeforeItsTaskStartedTheTaskEndsUntouched) {
    auto multicast = Multicast::make(std::move(upstream.first), loop);
    {
        // The loop is not run from here until the multicast is gone, so the spawned task first
        // runs with its owner destroyed.
        auto dropped = multicast->subscribe(); // spawns the task, then leaves at once
    }
    multicast.reset();
    loop.runUntilIdle();
    EXPECT_EQ(upstream.second.yield(1), sys::YieldResult::terminated); // the upstream went too
}

TEST_F(MulticastTest, EverySubscriberSeesTheUpstreamOrderWhenPulledOnThePool) {
    // No loop is passed, so pulling happens away from the test's loop.
    auto multicast = Multicast::make(std::move(upstream.first));
    Received first, second;
    auto firstTask = sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), first));
    auto secondTask = sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), second));
    // The job holds its own copy of the continuation and yields from a pool thread while the
    // subscribers collect on the loop.
    sys::globalQueue().post([producer = upstream.second] {
        for (int i = 0; i < 1000; ++i) {
            producer.yield(i);
        }
        producer.finish();
    });
    // Waits for the two tasks and not for an idle loop, which could be idle just because the pool
    // has not delivered yet.
    loop.runUntil([&] { return firstTask.isDone() && secondTask.isDone(); });
    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(first.elements, expected);
    EXPECT_EQ(second.elements, expected);
}

// Joining and leaving cost about the same however many subscribers there are (rebuilding the
// receiver list on each join and leave is quadratic).
TEST_F(MulticastTest, ManySubscribersJoinAndLeaveInTimeLinearInTheirNumber) {
    // Uses a loop and an upstream of its own, so one measured run leaves nothing behind for the
    // next.
    const auto joinTakeAndLeave = [](std::size_t count) {
        sys::TestMainLoop loop;
        auto [upstream, producer] = sys::AsyncStream<int>::make();
        auto multicast = Multicast::make(std::move(upstream), loop);
        std::vector<sys::AsyncStream<int>> subscribers;
        subscribers.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            subscribers.push_back(multicast->subscribe());
        }
        EXPECT_EQ(multicast->subscriberCount(), count);
        // One subscription is read; the others sit unread in the vector and still count as
        // subscribers.
        Received last;
        sys::spawn(loop, sys::testing::collectInto(std::move(subscribers.back()), last));
        subscribers.pop_back();
        producer.yield(7);
        loop.runUntilIdle();
        while (!subscribers.empty()) {
            // Destroying the stream unsubscribes at once, without running the loop, as the count
            // just below shows.
            subscribers.pop_back(); // leaves
        }
        EXPECT_EQ(multicast->subscriberCount(), 1u);
        producer.finish();
        loop.runUntilIdle();
        EXPECT_EQ(last.elements, std::vector<int>{7});
        EXPECT_TRUE(last.ended);
        EXPECT_EQ(multicast->subscriberCount(), 0u);
    };
    // If each join or leave cost time in proportion to the list, twice the subscribers would take
    // about four times as long.
    const auto growth = sys::testing::measureGrowth(2000, joinTakeAndLeave);
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

TEST(ThrowingMulticast, UpstreamFailureReachesEverySubscriberAfterItsElements) {
    sys::TestMainLoop loop;
    auto [upstream, producer] = sys::AsyncThrowingStream<int>::make();
    auto multicast = AsyncThrowingStreamMulticast<sys::AsyncThrowingStream<int>>::make(
        std::move(upstream), loop);
    Received first, second, afterFailure;
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), first));
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), second));
    producer.yield(1);
    // The failure is queued behind 1, so both subscribers get the element first and then the
    // error.
    producer.finish(std::make_exception_ptr(std::runtime_error("E")));
    loop.runUntilIdle();
    for (const Received* received : {&first, &second}) {
        EXPECT_EQ(received->elements, (std::vector<int>{1}));
        EXPECT_EQ(received->failure, "E");
    }
    // A failed upstream is remembered like an ended one: a late subscriber gets the same error.
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), afterFailure));
    loop.runUntilIdle();
    EXPECT_EQ(afterFailure.failure, "E");
}

// Body of the death test below. The failure surfaces while the loop runs, and a multicast that
// does not throw cannot pass it on to its subscribers.
void feedAFailingUpstreamToANonThrowingMulticast() {
    sys::TestMainLoop loop;
    auto [upstream, producer] = sys::AsyncThrowingStream<int>::make();
    auto multicast =
        AsyncStreamMulticast<sys::AsyncThrowingStream<int>>::make(std::move(upstream), loop);
    Received received;
    sys::spawn(loop, sys::testing::collectInto(multicast->subscribe(), received));
    producer.finish(std::make_exception_ptr(std::runtime_error("broken pipe")));
    loop.runUntilIdle();
}

TEST(MulticastDeathTest, FailingUpstreamOfANonThrowingMulticastStopsTheProgram) {
    // Runs the helper in a fresh child process; the expected text ends with the what() of the
    // upstream's error.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(feedAFailingUpstreamToANonThrowingMulticast(),
                 "The base sequence has thrown an error but the multicast is not throwing: "
                 "broken pipe");
}

} // namespace
} // namespace tamblin
