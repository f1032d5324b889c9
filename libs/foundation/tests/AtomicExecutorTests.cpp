/*
 * Checks that jobs given to one executor run one after another in order of arrival, and that a
 * blocking runner hands back a job's value or its exception. Each job writes to a shared journal
 * and suspends on a gate, so the test decides when a job may finish and can look at the state in
 * between. The coroutines hold the journal and the executor by reference, so both have to outlive
 * the tasks.
 */
#include "libs/foundation/AtomicExecutor.hpp"
#include "libs/foundation/Future.hpp"
#include "libs/foundation/RunBlocking.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblin {
namespace {

struct Journal {
    std::vector<std::string> events;
    int running = 0;
    int mostAtOnce = 0;
};

// A job that records its start, suspends until `gate` is completed, then records its end.
sys::Task<std::string> recordedJob(Journal& journal, std::string name, Future<> gate,
                                   bool fail = false) {
    journal.events.push_back(name + " starts");
    // The count goes up before the comparison: a job running alone gives 1, and a second one
    // starting before the first has left would give 2.
    journal.mostAtOnce = std::max(journal.mostAtOnce, ++journal.running);
    co_await gate.wait();
    // Lowered before the throw below, so a failing job leaves the count right too.
    --journal.running;
    journal.events.push_back(name + " ends");
    if (fail) {
        throw std::runtime_error(name + " failed");
    }
    co_return name;
}

sys::Task<std::string> enter(AtomicExecutor& executor, Journal& journal, std::string name,
                             Future<> gate, bool fail = false) {
    co_return co_await executor.atomically(
        [&journal, name, gate, fail] { return recordedJob(journal, name, gate, fail); });
}

TEST(AtomicExecutor, WaitersRunInOrderOfArrivalOneAtATimeEvenWhenJobsSuspend) {
    sys::TestMainLoop loop;
    AtomicExecutor executor;
    Journal journal;
    Future<> firstGate, failingGate, open;
    // Completed up front, so the third and fourth jobs do not stay at their gate once their turn
    // comes.
    open.complete();
    auto first = sys::spawn(loop, enter(executor, journal, "first", firstGate));
    // Lets the first job take the executor and suspend before the others are spawned.
    loop.runUntilIdle();
    auto failing = sys::spawn(loop, enter(executor, journal, "second", failingGate, true));
    auto cancelled = sys::spawn(loop, enter(executor, journal, "third", open));
    auto fourth = sys::spawn(loop, enter(executor, journal, "fourth", open));
    loop.runUntilIdle();
    cancelled.cancel(); // waiting is not cancellable: its job still runs in its turn
    loop.runUntilIdle();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"first starts"}));

    firstGate.complete();
    loop.runUntilIdle();
    EXPECT_TRUE(executor.isBusy()); // the failing job holds it, suspended
    failingGate.complete();
    loop.runUntilIdle();

    EXPECT_EQ(journal.events, (std::vector<std::string>{
                                  "first starts", "first ends", "second starts", "second ends",
                                  "third starts", "third ends", "fourth starts", "fourth ends"}));
    EXPECT_EQ(journal.mostAtOnce, 1);
    EXPECT_EQ(first.get(), "first");
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(cancelled.get(), "third");
    EXPECT_EQ(fourth.get(), "fourth");
    EXPECT_FALSE(executor.isBusy());
}

TEST(RunBlocking, AnswersTheJobsValueOrRethrowsItsFailureOnTheCallingThread) {
    EXPECT_EQ(runBlocking([]() -> sys::Task<int> { co_return 42; }), 42);
    EXPECT_THROW(runBlockingThrowing([]() -> sys::Task<int> {
                     throw std::invalid_argument("bad");
                     // Never reached, but it makes the lambda a coroutine, so the throw happens
                     // inside the task and not in the call that creates it.
                     co_return 0;
                 }),
                 std::invalid_argument);
}

} // namespace
} // namespace tamblin
