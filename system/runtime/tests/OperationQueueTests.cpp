#include "system/runtime/OperationQueue.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OperationQueueTest, SerialQueueOfOperationsRunsThemInOrder) {
    sys::OperationQueue queue;
    queue.set_max_concurrent_operation_count(1);
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) {
        queue.add_operation([&order, i] { order.push_back(i); });
    }
    queue.wait_until_all_operations_are_finished();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(queue.operation_count(), 0u);
}

TEST(OperationQueueTest, NeverRunsMoreThanTheMaximumAtOnce) {
    sys::OperationQueue queue;
    queue.set_max_concurrent_operation_count(2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    for (int i = 0; i < 40; ++i) {
        queue.add_operation([&] {
            int now = running.fetch_add(1) + 1;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            running.fetch_sub(1);
        });
    }
    queue.wait_until_all_operations_are_finished();
    EXPECT_LE(most.load(), 2);
    EXPECT_GE(most.load(), 1);
}

TEST(OperationTest, AnnouncesExecutingThenFinished) {
    auto op = std::make_shared<sys::BlockOperation>([] {});
    std::vector<std::string> seen;
    op->add_observer([&](std::string_view key, sys::KeyChange change) {
        seen.push_back(std::string(change == sys::KeyChange::will ? "will " : "did ") +
                       std::string(key));
    });
    EXPECT_TRUE(op->is_ready());
    op->start();
    EXPECT_TRUE(op->is_finished());
    EXPECT_FALSE(op->is_executing());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"will isExecuting", "did isExecuting", "will isExecuting",
                                        "will isFinished", "did isExecuting", "did isFinished"}));
}

TEST(OperationTest, CancelledBeforeStartFinishesWithoutRunningAndCallsItsCompletion) {
    sys::OperationQueue queue(sys::global_queue());
    bool ran = false;
    std::promise<void> completed;
    auto op = std::make_shared<sys::BlockOperation>([&] { ran = true; });
    op->set_completion_block([&] { completed.set_value(); });
    op->cancel();
    op->cancel();
    EXPECT_TRUE(op->is_cancelled());
    queue.add_operation(op);
    completed.get_future().wait();
    queue.wait_until_all_operations_are_finished();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(op->is_finished());
}

// An asynchronous operation: it stays executing after start() until its work calls back.
class CallbackOperation : public sys::Operation {
public:
    explicit CallbackOperation(std::promise<std::function<void()>>& hand_over)
        : hand_over_(hand_over) {}
    bool is_asynchronous() const override { return true; }
    bool is_executing() const override { return executing_.load(); }
    bool is_finished() const override { return finished_.load(); }
    void start() override {
        will_change_value("isExecuting");
        executing_ = true;
        did_change_value("isExecuting");
        hand_over_.set_value([this] {
            will_change_value("isExecuting");
            executing_ = false;
            did_change_value("isExecuting");
            will_change_value("isFinished");
            finished_ = true;
            did_change_value("isFinished");
        });
    }

private:
    std::promise<std::function<void()>>& hand_over_;
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
};

TEST(OperationQueueTest, AsynchronousOperationHoldsItsSlotUntilItFinishes) {
    sys::OperationQueue queue;
    queue.set_max_concurrent_operation_count(1);
    std::promise<std::function<void()>> hand_over;
    auto async_op = std::make_shared<CallbackOperation>(hand_over);
    std::atomic<bool> second_ran{false};
    queue.add_operation(async_op);
    queue.add_operation([&] { second_ran = true; });
    auto finish = hand_over.get_future().get(); // the first has started
    EXPECT_TRUE(async_op->is_executing());
    EXPECT_FALSE(second_ran.load());
    EXPECT_EQ(queue.operation_count(), 2u);
    finish();
    queue.wait_until_all_operations_are_finished();
    EXPECT_TRUE(second_ran.load());
}

TEST(OperationQueueTest, CancelAllOperationsCancelsThoseNotStarted) {
    sys::SerialQueue gate_queue("test.gate");
    sys::OperationQueue queue(gate_queue);
    queue.set_max_concurrent_operation_count(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran{0};
    queue.add_operation([&, released] {
        started.set_value();
        released.wait();
        ++ran;
    });
    for (int i = 0; i < 5; ++i) {
        queue.add_operation([&] { ++ran; });
    }
    started.get_future().wait();
    queue.cancel_all_operations();
    release.set_value();
    queue.wait_until_all_operations_are_finished();
    EXPECT_EQ(ran.load(), 1); // the running one finished its work; the rest never ran
}

} // namespace
