#include "system/runtime/MainLoop.hpp"
#include "system/runtime/OperationQueue.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OperationQueueTest, SerialQueueOfOperationsRunsThemInOrder) {
    sys::OperationQueue queue;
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
            int now = running.fetch_add(1) + 1;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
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
    op->start();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"will isExecuting", "did isExecuting", "will isExecuting",
                                        "will isFinished", "did isExecuting", "did isFinished"}));
}

TEST(OperationTest, CancelledBeforeStartFinishesWithoutRunningAndCallsItsCompletion) {
    sys::OperationQueue queue(sys::globalQueue());
    bool ran = false;
    std::promise<void> completed;
    auto op = std::make_shared<sys::BlockOperation>([&] { ran = true; });
    op->setCompletionBlock([&] { completed.set_value(); });
    op->cancel();
    op->cancel();
    EXPECT_TRUE(op->isCancelled());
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
        handOver_.set_value([this] {
            willChangeValue("isExecuting");
            executing_ = false;
            didChangeValue("isExecuting");
            willChangeValue("isFinished");
            finished_ = true;
            didChangeValue("isFinished");
        });
    }

private:
    std::promise<std::function<void()>>& handOver_;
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
    EXPECT_EQ(queue.operationCount(), 2u);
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
    started.get_future().wait();
    queue.cancelAllOperations();
    release.set_value();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1); // the running one finished its work; the rest never ran
}

// Each added and each finished operation costs about the same however many others the queue
// holds: 20,000 operations run in a blink (a queue that scans or shifts all of them per
// operation takes minutes). Cancelled and dependent-free operations keep their order.
TEST(OperationQueueTest, ManyOperationsRunInOrderInTimeLinearInTheirNumber) {
    sys::TestMainLoop loop;
    constexpr int kOperations = 20'000;
    for (const int limit : {sys::OperationQueue::kDefaultMaxConcurrentOperationCount, 1}) {
        sys::OperationQueue queue(loop);
        queue.setMaxConcurrentOperationCount(limit);
        std::vector<int> order;
        order.reserve(kOperations);
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kOperations; ++i) {
            queue.addOperation([&order, i] { order.push_back(i); });
        }
        loop.runUntilIdle();
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(queue.operationCount(), 0u);
        ASSERT_EQ(order.size(), std::size_t{kOperations});
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_LT(took, std::chrono::seconds(5)) << "limit " << limit;
    }
}

} // namespace
