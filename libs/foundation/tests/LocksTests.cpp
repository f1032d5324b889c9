/*
 * Exercises the lock types and the two value wrappers built for shared data, mostly with real
 * threads. One template puts both lock types through the same exclusion checks. The wrapper tests
 * hand closures to the guarded value and look at what remains after a return or an exception.
 * Locked lets its holder enter again, while Synchronized stops the program on a nested use of the
 * same object, so code written for one can't simply move to the other. Where threads must meet in
 * a set order, latches arrange it instead of sleeps.
 */
#include "libs/foundation/Locked.hpp"
#include "libs/foundation/OSCompatibleLock.hpp"
#include "libs/foundation/Synchronized.hpp"
#include "libs/foundation/UnfairLock.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tamblin {
namespace {

template <class Lock>
void expectTryLockAndExclusion() {
    // Lock must be default constructible and offer tryLock and unlock, plus the lock call that
    // std::scoped_lock makes below.
    Lock lock;
    EXPECT_TRUE(lock.tryLock());
    // Starts as true so that only a refused tryLock can turn it false. The join comes before the
    // read, so a plain bool is enough.
    bool takenElsewhere = true;
    std::thread([&] { takenElsewhere = lock.tryLock(); }).join();
    EXPECT_FALSE(takenElsewhere);
    lock.unlock();

    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                const std::scoped_lock guard(lock);
                // A plain long on purpose: without exclusion, increments could get lost and the
                // sum of 4 threads times 20000 would fall short of 80000.
                ++counter;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 80000);
}

TEST(Locks, TryLockAnswersAtOnceAndLockExcludesOtherThreads) {
    expectTryLockAndExclusion<UnfairLock>();
    expectTryLockAndExclusion<OSCompatibleLock>();
}

struct Settings {
    int limit = 0;
    std::string name;
};

TEST(Locked, BlockChangesStayWhenItThrowsAndInnerCallsMayReenter) {
    Locked<Settings> settings([] { return Settings{1, "a"}; });
    EXPECT_THROW(settings.withLock([](Settings& s) {
        // Written before the throw, and there is no rollback: limit goes from 1 to 2 and is still
        // 2 after the exception has left the block.
        s.limit = 2;
        throw std::runtime_error("late");
    }),
                 std::runtime_error);
    EXPECT_EQ(settings[&Settings::limit], 2);

    const int seenInside = settings.withLock([&](Settings& s) {
        s.name = "b";
        return settings.value().limit; // the recursive lock lets the holder read again
    });
    EXPECT_EQ(seenInside, 2);
    EXPECT_EQ(settings.value().name, "b");
}

TEST(Locked, FailingUpdateKeepsTheOldValueAndFailingInitMakesNothing) {
    Locked<int> number([] { return 5; });
    // The closure throws before it has produced a new value, so nothing replaces the 5.
    EXPECT_THROW(number.update([]() -> int { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(number.value(), 5);
    number.update([] { return 6; });
    EXPECT_EQ(number.value(), 6);
    EXPECT_THROW(Locked<int>([]() -> int { throw std::runtime_error("no"); }), std::runtime_error);
}

TEST(Synchronized, LabelsAreUniqueAndOtherObjectsNestFreely) {
    Synchronized<int> first(1);
    Synchronized<int> second(2);
    EXPECT_NE(first.label(), second.label());
    // rfind with start position 0 can only match at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(first.label().rfind("Synchronized int - ", 0), 0u) << first.label();
    EXPECT_EQ(first.label().size(), std::string("Synchronized int - ").size() + 36);

    // The read of second runs inside the write block of first, which is allowed because they are
    // different objects. The sum is the new 10 plus 2.
    const int sum = first.write([&](int& a) {
        a = 10;
        return a + second.read([](int b) { return b; });
    });
    EXPECT_EQ(sum, 12);
    EXPECT_EQ(first.read([](int a) { return a; }), 10);
}

TEST(Synchronized, WriteChangesBeforeAnExceptionStay) {
    Synchronized<std::map<std::string, int>> info({});
    EXPECT_THROW(info.write([](auto& map) {
        map["a"] = 1;
        throw std::runtime_error("late");
    }),
                 std::runtime_error);
    EXPECT_EQ(info.read([](const auto& map) { return map.at("a"); }), 1);
}

TEST(Synchronized, ReadersRunSideBySide) {
    Synchronized<int> value(7);
    // Each reader arrives from inside its own read block, so the latch opens only once both blocks
    // are running at the same time.
    std::latch bothInside(2);
    auto reader = [&] {
        value.read([&](int) {
            bothInside.arrive_and_wait(); // would never return if reads excluded each other
            return 0;
        });
    };
    std::thread a(reader);
    std::thread b(reader);
    a.join();
    b.join();
}

TEST(Synchronized, ReaderStartedWhileAWriterRunsSeesWhatTheWriterLeft) {
    Synchronized<int> value(1);
    std::latch writerInside(1);
    std::latch letWriterFinish(1);
    std::thread writer([&] {
        value.write([&](int& v) {
            // Signals from inside the write block, so the main thread starts the reader only when
            // the writer already holds the value.
            writerInside.count_down();
            letWriterFinish.wait();
            v = 2;
            return 0;
        });
    });
    writerInside.wait();
    std::atomic<int> seen{0};
    std::thread reader([&] { seen = value.read([](int v) { return v; }); });
    // The reader may or may not have reached its read by now. Either way the writer stays in its
    // block until it has stored 2, so the reader can't see 1.
    letWriterFinish.count_down();
    reader.join();
    writer.join();
    EXPECT_EQ(seen, 2);
}

TEST(SynchronizedDeathTest, NestedUseOfOneObjectStopsTheProgram) {
    // The threadsafe style runs the test binary again for the child process instead of only
    // forking, which matters in a program that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Synchronized<int> value(1);
    Synchronized<int> other(2);
    // The message names the inner call, not the outer one: a read inside a write reports nested
    // read blocks, and a write inside a read reports nested write blocks.
    EXPECT_DEATH(value.read([&](int) { return value.read([](int v) { return v; }); }),
                 "Nested read blocks are not allowed");
    EXPECT_DEATH(value.write([&](int&) { return value.read([](int v) { return v; }); }),
                 "Nested read blocks are not allowed");
    EXPECT_DEATH(value.read([&](int) { return value.write([](int& v) { return v; }); }),
                 "Nested write blocks are not allowed");
    // Through another object's block in between, waiting would never end either.
    EXPECT_DEATH(value.write([&](int&) {
        return other.read([&](int) { return value.write([](int& v) { return v; }); });
    }),
                 "Nested write blocks are not allowed");
}

} // namespace
} // namespace tamblin
