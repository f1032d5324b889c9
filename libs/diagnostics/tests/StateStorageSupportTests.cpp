/*
 * Checks that waitForUpdates returns only after a started update and the job it posts have both
 * run. The update is held on a promise until a second thread is about to wait; the job and that
 * thread then append to one list, whose order gives the result.
 */
#include "libs/diagnostics/StateStorageSupport.hpp"
#include "system/runtime/Promise.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace lurkwell {
namespace {

// A started update that waits for an answer from outside, then posts a job to the update queue.
sys::Task<> awaitingUpdate(StateStorageSupport& support, sys::Task<int> answer,
                           std::vector<std::string>& order, std::mutex& mutex) {
    // The number is not used; only the moment it arrives matters.
    co_await std::move(answer);
    support.updateQueue().post([&] {
        const std::lock_guard lock(mutex);
        order.push_back("posted job");
    });
}

TEST(StateStorageSupportTest, WaitingForUpdatesCoversStartedTasksAndTheJobsTheyPost) {
    StateStorageSupport support("statestoragesupport.tests", "Tests");
    std::optional<sys::Promise<int>> answer;
    std::mutex mutex;
    std::vector<std::string> order;
    std::atomic<bool> answerRequested = false;
    support.spawnUpdate(awaitingUpdate(support,
                                       sys::withContinuation<int>([&](sys::Promise<int> promise) {
                                           answer = promise;
                                           // Set after the promise is stored, so a thread that
                                           // sees true may use answer.
                                           answerRequested = true;
                                       }),
                                       order, mutex));
    std::atomic<bool> waiting = false;
    std::thread waiter([&] {
        // Set just before the call, so the promise may be resolved before the wait begins; the
        // expected order is the same either way.
        waiting = true;
        support.waitForUpdates();
        const std::lock_guard lock(mutex);
        order.push_back("waited");
    });
    while (!waiting || !answerRequested) {
        std::this_thread::yield();
    }
    answer->resolve(1);
    // After the join no other thread touches order, so it is read without the lock.
    waiter.join();
    EXPECT_EQ(order, (std::vector<std::string>{"posted job", "waited"}));
}

} // namespace
} // namespace lurkwell
