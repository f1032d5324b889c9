/*
 * Exercises the storage that batched wraps around an inner one: set hands a value over, a
 * scheduler carries out the write, and values sent in the meantime share one slot where the latest
 * wins. The fixture's test scheduler works when run is called, so a test can look at the state
 * before and after a write. RecordingInner keeps the list of completed writes that the
 * expectations compare with. The last two tests use an immediate scheduler and a real serial queue
 * instead.
 */
#include "libs/storage/PersistenceImplementation/BatchedStorage.hpp"
#include "libs/storage/TorvChronel/ImmediateScheduler.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "libs/storage/tests/RecordingLogger.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace persistenceimplementation;
using persistence::Storage;
using storagetests::RecordingLogger;

// An inner storage of text that records every write and can be told to fail or to call back.
struct RecordingInner {
    // Kept behind a shared pointer, so the closures made by storage() and the test see the same
    // state, even after the wrapping storage has been replaced.
    struct Record {
        std::mutex mutex;
        std::optional<std::string> value;
        std::vector<std::string> written;
        std::function<void(const std::string&)> duringWrite;
        bool failNext = false;
    };
    std::shared_ptr<Record> record = std::make_shared<Record>();

    Storage<std::string> storage() const {
        return Storage<std::string>(
            [record = record] {
                std::lock_guard lock(record->mutex);
                return record->value;
            },
            [record = record](const std::string& value) {
                // Taking the hook out first makes it run for one write. It is called before the
                // mutex is locked, since a hook that reached this record again would otherwise
                // deadlock.
                if (auto during = std::exchange(record->duringWrite, nullptr)) {
                    during(value);
                }
                std::lock_guard lock(record->mutex);
                // Clearing the flag while reading it limits the failure to one write, and throwing
                // here leaves both value and written untouched.
                if (std::exchange(record->failNext, false)) {
                    throw std::runtime_error("disk full");
                }
                record->value = value;
                record->written.push_back(value);
            });
    }

    std::vector<std::string> written() const {
        std::lock_guard lock(record->mutex);
        return record->written;
    }
};

// The member order matters: storage is built from inner, log and scheduler, so it has to be
// declared after them.
struct BatchedStorageTest : testing::Test {
    RecordingInner inner;
    RecordingLogger log;
    std::shared_ptr<torvchronel::TestScheduler> scheduler =
        std::make_shared<torvchronel::TestScheduler>();
    Storage<std::string> storage = batched(inner.storage(), scheduler, log.logger());
};

TEST_F(BatchedStorageTest, OneValueIsWrittenOnceOnTheSchedulerAndReadsShowOnlyCompletedWrites) {
    storage.set("A");
    // The inner storage is still empty, and a value that merely waits is not shown to readers.
    EXPECT_EQ(storage.get(), std::nullopt);
    EXPECT_EQ(scheduler->scheduled().size(), 1u);

    scheduler->run();
    EXPECT_EQ(storage.get(), "A");
    EXPECT_EQ(inner.written(), std::vector<std::string>{"A"});
}

TEST_F(BatchedStorageTest, OnlyTheLatestOfTheValuesSentDuringAWriteIsWrittenAfterIt) {
    // The hook runs in the middle of writing "earlier". A, B and C pass through the one slot, so C
    // is what remains, and the same run call goes on to write it.
    inner.record->duringWrite = [this](const std::string&) {
        storage.set("A");
        storage.set("B");
        storage.set("C");
        EXPECT_EQ(scheduler->scheduled().size(), 0u); // nothing more is in flight yet
    };
    storage.set("earlier");
    scheduler->run();
    EXPECT_EQ(inner.written(), (std::vector<std::string>{"earlier", "C"}));
}

// The scheduled write already holds "first", so "third" replaces "second" in the slot and two of
// the three values reach the inner storage.
TEST_F(BatchedStorageTest, ValuesSentWhileAWriteIsScheduledWaitInOneSlot) {
    storage.set("first");
    storage.set("second");
    storage.set("third");
    EXPECT_EQ(scheduler->scheduled().size(), 1u);
    scheduler->run();
    EXPECT_EQ(inner.written(), (std::vector<std::string>{"first", "third"}));
}

// The exception ends up in the log and does not leave run. The failed value is not tried again:
// "lost" is missing from the writes although a later one succeeds.
TEST_F(BatchedStorageTest, AFailedWriteIsReportedAndTheNextValueIsStillWritten) {
    inner.record->failNext = true;
    storage.set("lost");
    scheduler->run();
    storage.set("kept");
    scheduler->run();
    EXPECT_EQ(inner.written(), std::vector<std::string>{"kept"});
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Writing the stored state failed: disk full"});
}

TEST_F(BatchedStorageTest, AValueStillWaitingWhenTheStorageGoesIsWritten) {
    storage.set("first");
    storage.set("last");
    // Assigning a dummy drops the fixture's handle on the batched storage, so the scheduled work
    // itself has to keep the waiting values alive.
    storage = Storage<std::string>([] { return std::optional<std::string>(); },
                                   [](const std::string&) {});
    scheduler->run();
    EXPECT_EQ(inner.written(), (std::vector<std::string>{"first", "last"}));
}

TEST_F(BatchedStorageTest, ValuesWaitingWhenTheSchedulerGoesAreWrittenThen) {
    storage.set("first");
    storage.set("last");
    storage = Storage<std::string>([] { return std::optional<std::string>(); },
                                   [](const std::string&) {});
    // Nothing has called run, so both values must be written as the scheduler releases its
    // outstanding work.
    scheduler.reset();
    EXPECT_EQ(inner.written(), (std::vector<std::string>{"first", "last"}));
}

TEST_F(BatchedStorageTest, PendingWritesAreWrittenWhenTheAppTerminates) {
    storage.set("first");
    storage.set("last");
    // Takes no storage as argument, so it has to find the pending writes by itself. It writes the
    // scheduled value and then the waiting one, without the scheduler.
    PendingStorageWrites::writeAll();
    EXPECT_EQ(inner.written(), (std::vector<std::string>{"first", "last"}));

    scheduler->run(); // the scheduled work finds nothing left to write
    EXPECT_EQ(inner.written().size(), 2u);
}

TEST(BatchedStorageImmediateTest, WithAnImmediateSchedulerTheWriteIsDoneWhenSetReturns) {
    RecordingInner inner;
    const auto storage =
        batched(inner.storage(), std::make_shared<torvchronel::ImmediateScheduler>(),
                tamblin::Logger::noop("test", tamblin::LogLevel::error));
    storage.set("now");
    EXPECT_EQ(storage.get(), "now");
}

TEST(BatchedStorageQueueTest, SendersOnManyThreadsEndWithTheLastValueOnTheQueue) {
    RecordingInner inner;
    {
        // The scopes fix the order of destruction: the storage goes first, then the queue, while
        // inner outlives both and can be read afterwards.
        sys::SerialQueue queue("legal.storage");
        {
            const auto storage =
                batched(inner.storage(), std::make_shared<torvchronel::QueueScheduler>(queue),
                        tamblin::Logger::noop("test", tamblin::LogLevel::error));
            std::vector<std::thread> senders;
            for (int thread = 0; thread < 4; ++thread) {
                senders.emplace_back([&storage, thread] {
                    for (int index = 0; index < 200; ++index) {
                        storage.set(std::to_string(thread * 1000 + index));
                    }
                });
            }
            for (auto& sender : senders) {
                sender.join();
            }
            // Sent after every sender has been joined, so no other value can follow it and the
            // final write is predictable.
            storage.set("last");
        }
    } // the queue waits for its work when it goes
    const auto written = inner.written();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), "last");
    // There are 4 * 200 + 1 = 801 calls to set, so this demands no more writes than values. How
    // many values merge depends on thread timing and cannot be stated exactly.
    EXPECT_LT(written.size(), 802u);
}

} // namespace
