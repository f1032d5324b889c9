/*
 * Checks that an operation queue keeps its order and its limit, and that operations announce their
 * changes of state. A queue hears that an operation became ready or finished through
 * willChangeValue and didChangeValue, so the operation classes here set each flag between the two
 * calls. The later part runs large sets of operations on a test main loop, in several shapes, and
 * checks that the time grows linearly with their number. Each shape also checks the order of its
 * operations.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/OperationQueue.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OperationQueueTest, SerialQueueOfOperationsRunsThemInOrder) {
    sys::OperationQueue queue;
    // The vector below has no lock; the limit of one keeps two operations from pushing at the same
    // time.
    queue.setMaxConcurrentOperationCount(1);
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) {
        queue.addOperation([&order, i] { order.push_back(i); });
    }
    queue.waitUntilAllOperationsAreFinished();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueTest, NeverRunsMoreThanTheMaximumAtOnce) {
    sys::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    for (int i = 0; i < 40; ++i) {
        queue.addOperation([&] {
            // fetch_add returns the count before this operation, hence the + 1.
            int now = running.fetch_add(1) + 1;
            int seen = most.load();
            // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends
            // when this value is stored or another thread has stored one at least as high: with
            // now 2 and seen 1 it stores 2, with seen already 2 it stops.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Gives other operations a chance to overlap with this one while it is counted.
            std::this_thread::yield();
            running.fetch_sub(1);
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_LE(most.load(), 2);
    EXPECT_GE(most.load(), 1);
}

TEST(OperationTest, AnnouncesExecutingThenFinished) {
    auto op = std::make_shared<sys::BlockOperation>([] {});
    std::vector<std::string> seen;
    op->addObserver([&](std::string_view key, sys::KeyChange change) {
        seen.push_back(std::string(change == sys::KeyChange::will ? "will " : "did ") +
                       std::string(key));
    });
    EXPECT_TRUE(op->isReady());
    // Runs the block on this thread with no queue involved, so all announcements have been
    // recorded when it returns.
    op->start();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
    // The two changes at the end are nested: both will calls come before either did call, so an
    // observer told that isExecuting changed already knows that isFinished is changing too.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"will isExecuting", "did isExecuting", "will isExecuting",
                                        "will isFinished", "did isExecuting", "did isFinished"}));
}

TEST(OperationTest, CancelledBeforeStartFinishesWithoutRunningAndCallsItsCompletion) {
    sys::OperationQueue queue(sys::globalQueue());
    bool ran = false;
    std::promise<void> completed;
    auto op = std::make_shared<sys::BlockOperation>([&] { ran = true; });
    // A completion called twice would throw from set_value, although cancel() is called twice
    // below.
    op->setCompletionBlock([&] { completed.set_value(); });
    op->cancel();
    op->cancel();
    EXPECT_TRUE(op->isCancelled());
    // A cancelled operation still has to pass through the queue: it finishes there without running
    // its block, which lets its completion and the wait below go through.
    queue.addOperation(op);
    completed.get_future().wait();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(op->isFinished());
}

// An asynchronous operation: it stays executing after start() until its work calls back.
class CallbackOperation : public sys::Operation {
public:
    explicit CallbackOperation(std::promise<std::function<void()>>& handOver)
        : handOver_(handOver) {}
    bool isAsynchronous() const override { return true; }
    bool isExecuting() const override { return executing_.load(); }
    bool isFinished() const override { return finished_.load(); }
    void start() override {
        willChangeValue("isExecuting");
        executing_ = true;
        didChangeValue("isExecuting");
        // Handed over after executing_ is set, so a test that holds the function sees the
        // operation executing. The function keeps a bare this, so the operation must outlive it,
        // and the promise allows only one start().
        handOver_.set_value([this] {
            willChangeValue("isExecuting");
            executing_ = false;
            didChangeValue("isExecuting");
            willChangeValue("isFinished");
            // Set between the two announcements, so whoever reads isFinished() on the did call
            // gets the new value. This is what frees the slot in the queue.
            finished_ = true;
            didChangeValue("isFinished");
        });
    }

private:
    std::promise<std::function<void()>>& handOver_;
    // Atomic because the flags are written on the thread that starts or finishes the operation and
    // read from others.
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
};

TEST(OperationQueueTest, AsynchronousOperationHoldsItsSlotUntilItFinishes) {
    sys::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::promise<std::function<void()>> handOver;
    auto asyncOp = std::make_shared<CallbackOperation>(handOver);
    std::atomic<bool> secondRan{false};
    queue.addOperation(asyncOp);
    queue.addOperation([&] { secondRan = true; });
    auto finish = handOver.get_future().get(); // the first has started
    EXPECT_TRUE(asyncOp->isExecuting());
    EXPECT_FALSE(secondRan.load());
    // Both still count: the first has returned from start() but not finished, and the second waits
    // for its slot.
    EXPECT_EQ(queue.operationCount(), 2u);
    // Finishes the first operation from the test's own thread, as an outside callback would.
    finish();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(secondRan.load());
}

TEST(OperationQueueTest, CancelAllOperationsCancelsThoseNotStarted) {
    sys::SerialQueue gateQueue("test.gate");
    sys::OperationQueue queue(gateQueue);
    queue.setMaxConcurrentOperationCount(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran{0};
    queue.addOperation([&, released] {
        started.set_value();
        released.wait();
        ++ran;
    });
    for (int i = 0; i < 5; ++i) {
        queue.addOperation([&] { ++ran; });
    }
    // The first operation must be running before the cancel; cancelled earlier, it would be
    // skipped like the others and ran would stay 0.
    started.get_future().wait();
    queue.cancelAllOperations();
    // Released only after the cancel, so none of the five waiting operations can have taken the
    // single slot before being cancelled.
    release.set_value();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1); // the running one finished its work; the rest never ran
}

// An operation that is not ready until it is let go, as one with unfinished dependencies.
class HeldOperation : public sys::BlockOperation {
public:
    using BlockOperation::BlockOperation;
    bool isReady() const override { return released_.load(); }
    void release() {
        willChangeValue("isReady");
        // The queue learns of this through the announcement around it; without the did call it
        // would have no cause to ask isReady() again.
        released_ = true;
        didChangeValue("isReady");
    }

private:
    std::atomic<bool> released_{false};
};

// How many operations a queue holds at once in each shape below; each runs its operations on a
// test main loop and checks the order they ran in.
using QueueShape = void (*)(sys::TestMainLoop& loop, sys::OperationQueue& queue, int count);

void manyReadyOperations(sys::TestMainLoop& loop, sys::OperationQueue& queue, int count) {
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        queue.addOperation([&order, i] { order.push_back(i); });
    }
    loop.runUntilIdle();
    ASSERT_EQ(order.size(), std::size_t(count));
    // Holds for a limit above one as well, because the test loop runs its jobs one at a time on
    // this thread.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// Ready operations added behind as many that are not ready run at once, in their order; the
// held ones run when let go.
void readyBehindHeldOperations(sys::TestMainLoop& loop, sys::OperationQueue& queue, int count) {
    std::vector<int> order;
    std::vector<std::shared_ptr<HeldOperation>> held;
    for (int i = 0; i < count; ++i) {
        // Held operations push zero or negative numbers, so one that ran too early would break the
        // size or the order checked below.
        held.push_back(std::make_shared<HeldOperation>([&order, i] { order.push_back(-i); }));
        queue.addOperation(held.back());
    }
    for (int i = 0; i < count; ++i) {
        queue.addOperation([&order, i] { order.push_back(i); });
    }
    loop.runUntilIdle();
    ASSERT_EQ(order.size(), std::size_t(count));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Let go last added first: a queue that searched from the front on each release would pass
    // every operation still held, 999 of them for the first release out of 1000.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        (*it)->release();
    }
    loop.runUntilIdle();
    EXPECT_EQ(order.size(), std::size_t(2 * count));
    EXPECT_EQ(queue.operationCount(), 0u);
}

// Each operation waits for the one added after it: they run last added first.
void reverseDependencyChain(sys::TestMainLoop& loop, sys::OperationQueue& queue, int count) {
    std::vector<int> order;
    std::vector<std::shared_ptr<HeldOperation>> chain;
    for (int i = 0; i < count; ++i) {
        // Pushing -i makes the reversed run come out sorted: with three operations the order is
        // -2, -1, 0.
        chain.push_back(std::make_shared<HeldOperation>([&order, i] { order.push_back(-i); }));
    }
    for (int i = 1; i < count; ++i) {
        // The bare pointer holds because chain owns the operations until the loop has run them
        // all.
        chain[i]->setCompletionBlock([previous = chain[i - 1].get()] { previous->release(); });
    }
    // Let go before it is added, so no queue hears the announcement; the queue has to ask
    // isReady() when the operation is added.
    chain.back()->release();
    for (const auto& op : chain) {
        queue.addOperation(op);
    }
    loop.runUntilIdle();
    ASSERT_EQ(order.size(), std::size_t(count));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(queue.operationCount(), 0u);
}

// Each added, readied and finished operation costs about the same however many others the
// queue holds, ready or not: a queue that scans its waiting operations on every change is
// quadratic.
TEST(OperationQueueTest, StartingOperationsCostsTimeLinearInTheirNumber) {
    const std::pair<const char*, QueueShape> shapes[] = {
        {"ready", manyReadyOperations},
        {"ready behind held", readyBehindHeldOperations},
        {"reverse dependency chain", reverseDependencyChain},
    };
    for (const auto& [name, shape] : shapes) {
        // With a limit of one, ready operations pile up waiting for the slot; the default limit
        // exercises the other path through the same shapes.
        for (const int limit : {sys::OperationQueue::kDefaultMaxConcurrentOperationCount, 1}) {
            SCOPED_TRACE(std::string(name) + ", limit " + std::to_string(limit));
            const auto growth = sys::testing::measureGrowth(1000, [&](std::size_t count) {
                // Built anew for each measurement, so no jobs carry over. The queue is declared
                // after the loop it posts to and is therefore destroyed first.
                sys::TestMainLoop loop;
                sys::OperationQueue queue(loop);
                queue.setMaxConcurrentOperationCount(limit);
                shape(loop, queue, static_cast<int>(count));
            });
            EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
        }
    }
}

} // namespace
