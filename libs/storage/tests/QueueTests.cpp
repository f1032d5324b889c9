/*
 * The tests cover a queue that runs operations only on request, a queue backed by the runtime's
 * operation queue, a replaceable source of time, and a queue that stops the program on use. With
 * the manual queue the test itself decides when work runs, while the runtime queue has to be
 * waited for before results are read.
 */
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestQueue.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"
#include "libs/storage/TorvChronel/UnimplementedQueue.hpp"

#include <atomic>
#include <gtest/gtest.h>

namespace {

using namespace torvchronel;

TEST(TestQueueTest, NothingRunsUntilAskedAndThenOneOperationAtATime) {
    TestQueue queue;
    std::vector<int> ran;
    queue.add([&] { ran.push_back(1); });
    queue.add([&] { ran.push_back(2); });
    EXPECT_EQ(queue.operationCount(), 2u);
    EXPECT_TRUE(ran.empty());

    queue.runNextOperation();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(queue.operationCount(), 1u);

    queue.runNextOperation();
    queue.runNextOperation(); // empty: nothing happens
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(queue.isEmpty());
}

// The completion block adds to the queue while it is being cancelled. That late operation must
// neither run nor remain, so `events` holds one entry and the queue ends up empty.
TEST(TestQueueTest, CancellingMarksAllCancelledThenCallsCompletionsWithoutStarting) {
    TestQueue queue;
    std::vector<std::string> events;
    auto withCompletion = std::make_shared<sys::BlockOperation>([&] { events.push_back("ran"); });
    withCompletion->setCompletionBlock([&] {
        events.push_back("completion");
        queue.add([&] { events.push_back("added by completion"); });
    });
    auto closure = std::make_shared<sys::BlockOperation>([&] { events.push_back("ran"); });
    queue.add(withCompletion);
    queue.add(closure);

    queue.cancelAllOperations();

    EXPECT_TRUE(withCompletion->isCancelled());
    EXPECT_TRUE(closure->isCancelled());
    EXPECT_EQ(events, std::vector<std::string>{"completion"});
    EXPECT_TRUE(queue.isEmpty());
}

TEST(OperationQueueTest, RunsClosuresAndOperationsOnTheRuntimeQueue) {
    OperationQueue queue;
    // Operations may run on other threads, hence the atomic counter. The wait below also keeps
    // `ran` alive until both closures have finished with it.
    std::atomic<int> ran{0};
    queue.add([&] { ++ran; });
    queue.add(std::make_shared<sys::BlockOperation>([&] { ++ran; }));
    queue.operationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 2);
}

TEST(TimeProviderTest, LiveTimeMovesOnAndAFixedProviderAnswersItsValues) {
    const sys::Date first = TimeProvider::live.time();
    // Two readings can fall on the same instant, so the check allows equality.
    EXPECT_LE(first, TimeProvider::live.time());
    EXPECT_EQ(TimeProvider::live.calendar().identifier, "gregorian");

    const TimeProvider fixed{[] { return sys::Date{42}; },
                             [] { return Calendar{"gregorian", "Europe/Paris"}; }};
    EXPECT_EQ(fixed.time(), sys::Date{42});
    EXPECT_EQ(fixed.time(), sys::Date{42});
    EXPECT_EQ(fixed.calendar().timeZone, "Europe/Paris");
}

TEST(UnimplementedQueueDeathTest, EveryUseStops) {
    // In this style each death check starts the test program afresh in the child process, which
    // avoids forking while other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UnimplementedQueue queue;
    EXPECT_DEATH(queue.add([] {}), "TorvChronel/UnimplementedQueue");
    EXPECT_DEATH(queue.add(std::make_shared<sys::BlockOperation>([] {})),
                 "TorvChronel/UnimplementedQueue");
    EXPECT_DEATH(queue.cancelAllOperations(), "TorvChronel/UnimplementedQueue");
}

} // namespace
