#include "system/runtime/ScopedBlockingCall.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Jobs that wait for each other inside ScopedBlockingCall must all get a thread, however many
// more of them there are than workers in the pool.
TEST(ThreadPoolTest, BlockedJobsCannotStarveAPoolSizedForTwoCores) {
    const std::size_t size = sys::ThreadPool::sizeForCores(2);
    auto pool = std::make_unique<sys::ThreadPool>(size);
    constexpr int kBlocked = 24;

    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool released = false;
    int finished = 0;
    for (int i = 0; i < kBlocked; ++i) {
        pool->post([&] {
            std::unique_lock lock(mutex);
            ++waiting;
            changed.notify_all();
            sys::ScopedBlockingCall blocking;
            changed.wait(lock, [&] { return released; });
            ++finished;
            changed.notify_all();
        });
    }
    // Posted last: it runs only if the pool still has a thread for it.
    pool->post([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting == kBlocked; });
        released = true;
        changed.notify_all();
    });

    std::unique_lock lock(mutex);
    const bool done =
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return finished == kBlocked; });
    if (!done) {
        released = true; // let the jobs go so the pool can be torn down
        changed.notify_all();
        lock.unlock();
        FAIL() << "only " << waiting << " of " << kBlocked << " blocked jobs got a thread";
    }
    lock.unlock();
    EXPECT_EQ(pool->size(), size);
    // The added workers retire once nothing blocks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pool->threadCount() > size && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(pool->threadCount(), size);
    pool.reset(); // joins every worker
}

TEST(ThreadPoolTest, ABlockingCallOffThePoolOrNestedAddsNoWorker) {
    sys::ThreadPool pool(2);
    {
        sys::ScopedBlockingCall blocking; // the test's own thread: nothing to add
        EXPECT_EQ(pool.threadCount(), 2u);
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t inner = 0;
    bool done = false;
    pool.post([&] {
        sys::ScopedBlockingCall outer;
        sys::ScopedBlockingCall nested;
        std::lock_guard lock(mutex);
        inner = pool.threadCount();
        done = true;
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return done; });
    EXPECT_EQ(inner, 3u); // one worker added for the one blocked thread
}

} // namespace
