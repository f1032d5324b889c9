#include "system/objectdb/ProcessTurn.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace sys::objectdb {
namespace {

using Clock = ProcessTurn::Clock;
using namespace std::chrono_literals;

// Threads that take the turn again and again each hold it alone, and every turn comes.
TEST(ProcessTurn, ThreadsThatKeepTakingTheTurnHoldItOneAtATime) {
    ProcessTurn turn(1ms);
    constexpr int threads = 8;
    constexpr int turnsEach = 2000;
    int counted = 0; // changed only in the turn, without atomics
    std::atomic<int> holders{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> missed{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < turnsEach; ++i) {
                if (!turn.take(Clock::now() + 20s)) {
                    ++missed;
                    continue;
                }
                overlaps += holders.fetch_add(1) != 0;
                ++counted;
                holders.fetch_sub(1);
                turn.release();
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(counted, threads * turnsEach);
}

// A thread that lets the turn go and takes it back at once, again and again, does not keep it
// from one that waits: the waiter gets it long before its deadline.
TEST(ProcessTurn, AWaiterGetsTheTurnFromAThreadThatKeepsTakingItBack) {
    ProcessTurn turn(1ms);
    ASSERT_TRUE(turn.take(Clock::now() + 1s));
    std::atomic<bool> waiterHadIt{false};
    auto waiter = std::async(std::launch::async, [&] {
        const bool took = turn.take(Clock::now() + 10s);
        if (took) {
            waiterHadIt = true;
            turn.release();
        }
        return took;
    });
    // The looping holder stops once the waiter had its turn, or after far longer than it needs.
    const auto giveUp = Clock::now() + 20s;
    while (!waiterHadIt && Clock::now() < giveUp) {
        turn.release();
        ASSERT_TRUE(turn.take(Clock::now() + 20s));
    }
    turn.release();
    EXPECT_TRUE(waiter.get());
}

// A release inside the holder's slice wakes no one, yet a waiter finds the turn its holder let go
// for good within a pause, not at its deadline or the slice's end; the waiters behind it follow.
TEST(ProcessTurn, WaitersTakeATurnThatItsHolderDoesNotTakeBack) {
    ProcessTurn turn(1h);
    ASSERT_TRUE(turn.take(Clock::now() + 1s));
    constexpr int waiters = 3;
    std::atomic<int> started{0};
    std::vector<std::future<bool>> waiting;
    for (int w = 0; w < waiters; ++w) {
        waiting.push_back(std::async(std::launch::async, [&] {
            ++started;
            const bool took = turn.take(Clock::now() + 30s);
            if (took) {
                turn.release();
            }
            return took;
        }));
    }
    const auto giveUp = Clock::now() + 10s;
    while (started < waiters && Clock::now() < giveUp) {
        std::this_thread::yield();
    }
    const auto released = Clock::now();
    turn.release();
    for (auto& waiter : waiting) {
        EXPECT_TRUE(waiter.get());
    }
    EXPECT_LT(Clock::now() - released, 10s);
}

// A thread whose connection closes passes the turn it let go to the first waiter at once, which
// would otherwise find it free only at its next look, an hour away here. The close of a thread
// that did not hold the turn last passes nothing on.
TEST(ProcessTurn, AClosingHolderPassesTheTurnItLetGoToTheFirstWaiter) {
    ProcessTurn turn(1h, 1h);
    ASSERT_TRUE(turn.take(Clock::now() + 1s));
    auto waiter = std::async(std::launch::async, [&] {
        const bool took = turn.take(Clock::now() + 20s);
        if (took) {
            turn.release();
        }
        return took;
    });
    const auto giveUp = Clock::now() + 10s;
    while (!turn.someoneWaits() && Clock::now() < giveUp) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(turn.someoneWaits());
    turn.release();
    std::async(std::launch::async, [&] { turn.passOn(); }).get();
    EXPECT_TRUE(turn.someoneWaits());
    turn.passOn();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
    EXPECT_FALSE(turn.someoneWaits());
}

// A waiter that gives up at its deadline leaves the queue: the holder keeps the turn, and the
// waiters behind it get it when the holder lets it go.
TEST(ProcessTurn, AWaiterThatGivesUpLeavesTheQueueToTheNext) {
    ProcessTurn turn;
    ASSERT_TRUE(turn.take(Clock::now() + 1s));
    const auto start = Clock::now();
    auto early = std::async(std::launch::async, [&] { return turn.take(Clock::now() + 50ms); });
    auto patient = std::async(std::launch::async, [&] {
        const bool took = turn.take(Clock::now() + 20s);
        if (took) {
            turn.release();
        }
        return took;
    });
    EXPECT_FALSE(early.get());
    EXPECT_GE(Clock::now() - start, 50ms);
    EXPECT_TRUE(turn.heldByThisThread());
    turn.release();
    EXPECT_TRUE(patient.get());
    EXPECT_FALSE(turn.heldByThisThread());
    EXPECT_TRUE(turn.take(Clock::now() + 1s));
    turn.release();
}

} // namespace
} // namespace sys::objectdb
