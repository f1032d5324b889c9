#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/testing/GrowthCheck.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <atomic>
#include <csignal>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vesko {
namespace {

StoredEvent event(const std::string& id) {
    return StoredEvent(EventType::Case::userAction, id, 1, std::nullopt, "app", User(), {});
}

std::vector<std::string> idsOf(const std::vector<StoredEvent>& events) {
    std::vector<std::string> ids;
    for (const StoredEvent& stored : events) {
        ids.push_back(stored.id);
    }
    return ids;
}

std::vector<std::string> numbered(int from, int to, const std::string& prefix = "") {
    std::vector<std::string> ids;
    for (int i = from; i < to; ++i) {
        ids.push_back(prefix + std::to_string(i));
    }
    return ids;
}

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The storage with its own file, run on a serial queue of its own as in the app.
class PendingEventFileTest : public ::testing::Test {
protected:
    std::shared_ptr<EventStorageImpl> startStorage(std::shared_ptr<torvchronel::Queue> queue) {
        auto storage = openStorage(std::move(queue));
        storage->load();
        return storage;
    }
    std::shared_ptr<EventStorageImpl> startStorage() {
        auto queue = std::make_shared<torvchronel::OperationQueue>();
        queue->operationQueue().setMaxConcurrentOperationCount(1);
        return startStorage(queue);
    }
    // Waits until every change queued so far is applied.
    static void settle(EventStorageImpl& storage) {
        std::promise<void> done;
        storage.removeEvents({}, [&done] { done.set_value(); });
        done.get_future().wait();
    }
    std::vector<std::string> reloadedIds() { return idsOf(startStorage()->pendingEvents()); }
    // A storage that has its dependencies and has not read the file yet: a start in progress.
    std::shared_ptr<EventStorageImpl> openStorage(std::shared_ptr<torvchronel::Queue> queue) {
        auto storage = std::make_shared<EventStorageImpl>();
        storage->open(EventStorageDependencies{BackgroundChecker::alwaysForeground(), scheduler_,
                                               std::move(queue), store_, listener_.witness,
                                               lurkwell::Lurkwell::noop(), file_});
        return storage;
    }
    // A file left by an earlier run, holding events "old-0" ... as one line each.
    void writeJournal(int count, const std::string& tail = "") {
        std::filesystem::create_directories(file_.parent_path());
        std::ofstream out(file_, std::ios::binary);
        for (int i = 0; i < count; ++i) {
            out << PendingEventJournal::additionLine(event("old-" + std::to_string(i)));
        }
        out << tail;
    }
    std::string fileContent() const {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    sys::testing::TemporaryFolder folder_;
    std::filesystem::path file_ = folder_.path() / "Vesko" / "pending_events.jsonl";
    SessionListener::ManualSessionListener listener_;
    std::shared_ptr<torvchronel::TestScheduler> scheduler_ =
        std::make_shared<torvchronel::TestScheduler>();
    std::shared_ptr<storages::KVStorage> store_ = testing::memoryKVStorage();
};

// A process killed in the middle of a burst keeps every change that was applied before the kill,
// in order and without gaps, and an accepted batch's removal is never undone (its events would be
// sent again).
TEST_F(PendingEventFileTest, KillDuringABurstLosesNoAppliedChange) {
    int acknowledgements[2];
    ASSERT_EQ(::pipe(acknowledgements), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(acknowledgements[0]);
        // One thread only: the queue is run by hand, so no pool of the parent is needed.
        auto queue = std::make_shared<torvchronel::TestQueue>();
        auto storage = startStorage(queue);
        auto drain = [&] {
            while (!queue->isEmpty()) {
                queue->runNextOperation();
            }
        };
        for (int i = 0; i < 500; ++i) {
            storage->addEvent(event(std::to_string(i)));
        }
        // The removal of the first batch is queued behind additions tracked while it was sent.
        std::vector<StoredEvent> batch;
        for (int i = 0; i < 500; ++i) {
            batch.push_back(event(std::to_string(i)));
        }
        for (int i = 500; i < 800; ++i) {
            storage->addEvent(event(std::to_string(i)));
        }
        storage->removeEvents(batch, [&] { (void)!::write(acknowledgements[1], "R", 1); });
        drain();
        for (int i = 800; i < 100'000; ++i) {
            storage->addEvent(event(std::to_string(i)));
            if (i % 100 == 99) {
                drain();
                (void)!::write(acknowledgements[1], "A", 1);
            }
        }
        ::pause();
        ::_exit(0);
    }
    ::close(acknowledgements[1]);
    // The removal, then three hundred more events, acknowledged as applied.
    char mark = 0;
    for (int read = 0; read < 4; ++read) {
        ASSERT_EQ(::read(acknowledgements[0], &mark, 1), 1);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(acknowledgements[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto ids = reloadedIds();
    ASSERT_GE(ids.size(), 600u) << "events acknowledged as applied were lost";
    EXPECT_EQ(ids, numbered(500, 500 + static_cast<int>(ids.size())))
        << "the list is the applied prefix, without the removed batch, in order";
}

// A change requested while the start still reads the file is in the file when the call returns,
// behind a line an earlier run left cut off; once the file is read the list holds every event
// once, in the order requested, with the removal applied, and so does the next launch.
TEST_F(PendingEventFileTest, ChangesDuringTheLoadAreInTheFileAtOnceAndAppliedOnce) {
    writeJournal(3, "{\"add\":{\"app\":\"a\",\"da");
    auto queue = std::make_shared<torvchronel::TestQueue>();
    auto storage = openStorage(queue);
    storage->addEvent(event("S1"));
    EXPECT_NE(fileContent().find("\"id\":\"S1\""), std::string::npos) << "in the file at once";
    EXPECT_EQ(reloadedIds(), (std::vector<std::string>{"old-0", "old-1", "old-2", "S1"}))
        << "a launch after a kill here";
    bool applied = false;
    storage->removeEvents({event("old-1")}, [&applied] { applied = true; });
    storage->addEvent(event("S2"));
    EXPECT_TRUE(queue->isEmpty()) << "nothing waits in memory";

    // The read holds the changes already (they are in the file): each is applied once.
    storage->load();
    const std::vector<std::string> expected{"old-0", "old-2", "S1", "S2"};
    EXPECT_EQ(idsOf(storage->pendingEvents()), expected);
    while (!queue->isEmpty()) {
        queue->runNextOperation();
    }
    EXPECT_TRUE(applied);
    storage->addEvent(event("S3"));
    queue->runNextOperation();
    EXPECT_EQ(reloadedIds(), joined(expected, {"S3"}));
}

// The start reads a long list while another thread tracks: every event tracked during the read
// and after it is pending once, in order, and the next launch reads the same list.
TEST_F(PendingEventFileTest, EventsTrackedWhileALongListLoadsAreKeptOnce) {
    constexpr int stored = 10'000;
    writeJournal(stored);
    auto queue = std::make_shared<torvchronel::OperationQueue>();
    queue->operationQueue().setMaxConcurrentOperationCount(1);
    auto storage = openStorage(queue);
    std::atomic<bool> loaded = false;
    std::thread start([&] {
        storage->load();
        loaded = true;
    });
    // Bounded: a thread that tracks without a pause may keep the start from its lock for long.
    int tracked = 0;
    while (!loaded && tracked < 5000) {
        storage->addEvent(event("new-" + std::to_string(tracked++)));
    }
    start.join();
    for (const int last = tracked + 100; tracked < last; ++tracked) {
        storage->addEvent(event("new-" + std::to_string(tracked)));
    }
    settle(*storage);
    const auto expected = joined(numbered(0, stored, "old-"), numbered(0, tracked, "new-"));
    EXPECT_EQ(idsOf(storage->pendingEvents()), expected);
    EXPECT_EQ(reloadedIds(), expected);
}

// A process killed while its start reads a long list keeps every event whose tracking returned.
TEST_F(PendingEventFileTest, KillDuringTheLoadLosesNoTrackedEvent) {
    constexpr int stored = 30'000;
    constexpr int acknowledged = 300;
    writeJournal(stored);
    int acknowledgements[2];
    ASSERT_EQ(::pipe(acknowledgements), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(acknowledgements[0]);
        // Never run: an event that waited for the queue would be lost.
        auto storage = openStorage(std::make_shared<torvchronel::TestQueue>());
        std::thread start([&] {
            storage->load();
            (void)!::write(acknowledgements[1], "L", 1);
        });
        for (int i = 0;; ++i) {
            storage->addEvent(event("new-" + std::to_string(i)));
            (void)!::write(acknowledgements[1], "A", 1);
        }
    }
    ::close(acknowledgements[1]);
    int received = 0;
    char mark = 'A';
    while (received < acknowledged && mark == 'A' && ::read(acknowledgements[0], &mark, 1) == 1) {
        received += mark == 'A' ? 1 : 0;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(acknowledgements[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(mark, 'A') << "the start finished before the kill: the stored list is too short";
    ASSERT_EQ(received, acknowledged);

    const auto ids = reloadedIds();
    ASSERT_GE(ids.size(), static_cast<std::size_t>(stored + acknowledged))
        << "tracked events were lost";
    const int tracked = static_cast<int>(ids.size()) - stored;
    EXPECT_EQ(ids, joined(numbered(0, stored, "old-"), numbered(0, tracked, "new-")));
}

// The list moves from the key-value store into the file once; a line cut off by a kill, or one
// that does not read back, costs that line only, and the next change is not glued to it.
TEST_F(PendingEventFileTest, MovesTheStoredListAndSurvivesDamagedLines) {
    std::shared_ptr<EventStorageImpl> storage;
    const storages::KVStorageKey<sys::Data> key(EventStorageImpl::storageKey);
    const std::string list = sys::JSONEncoder().encodeToString(std::vector{event("A"), event("B")});
    store_->set(sys::Data(list.begin(), list.end()), key);
    EXPECT_EQ(reloadedIds(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(store_->object(key)) << "moved, not copied";
    // An entry left behind (a move cut short, or a run that could not read the file) adds only
    // the events the file lacks.
    const std::string left = sys::JSONEncoder().encodeToString(std::vector{event("B"), event("C")});
    store_->set(sys::Data(left.begin(), left.end()), key);
    EXPECT_EQ(reloadedIds(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(reloadedIds(), (std::vector<std::string>{"A", "B", "C"}));
    storage = startStorage();
    storage->removeEvents({event("A"), event("C")});
    settle(*storage);

    {
        std::ofstream damage(file_, std::ios::app | std::ios::binary);
        damage << "{\"add\":{\"id\":\"no type\"}}\n"
               << "not JSON\n"
               << "{\"remove\":[\"A\"]}\n"
               << "{\"add\":{\"app\":\"a\",\"da";
    }
    storage = startStorage();
    EXPECT_EQ(idsOf(storage->pendingEvents()), (std::vector<std::string>{"B"}));
    storage->addEvent(event("C"));
    settle(*storage);
    EXPECT_EQ(reloadedIds(), (std::vector<std::string>{"B", "C"}));
}

// A named pipe in the file's place neither blocks nor takes the list: this run keeps it in the
// key-value store.
TEST_F(PendingEventFileTest, AFileThatIsNotARegularFileIsLeftAlone) {
    std::filesystem::create_directories(file_.parent_path());
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    auto storage = startStorage();
    storage->addEvent(event("A"));
    settle(*storage);
    listener_.triggerSessionEnd();
    settle(*storage);
    EXPECT_TRUE(std::filesystem::is_fifo(file_));
    EXPECT_TRUE(store_->object(storages::KVStorageKey<sys::Data>(EventStorageImpl::storageKey)));
}

// A file far larger than the journal ever grows is damaged: it is set aside from its size alone,
// without being taken into memory; the events of the key-value store are kept, and the next run
// starts a new file with them.
TEST_F(PendingEventFileTest, AHugeFileIsSetAsideAsDamagedWithoutBeingRead) {
    const storages::KVStorageKey<sys::Data> key(EventStorageImpl::storageKey);
    const std::string list = sys::JSONEncoder().encodeToString(std::vector{event("A")});
    store_->set(sys::Data(list.begin(), list.end()), key);
    std::filesystem::create_directories(file_.parent_path());
    sys::testing::makeSparseFile(file_);
    const std::size_t peakBefore = sys::testing::peakResidentBytes();
    auto storage = startStorage();
    EXPECT_EQ(idsOf(storage->pendingEvents()), (std::vector<std::string>{"A"}));
    EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{64} << 20);
    auto aside = file_;
    aside += ".damaged";
    EXPECT_EQ(std::filesystem::file_size(aside),
              static_cast<std::uintmax_t>(sys::testing::kHugeFileBytes));
    storage->addEvent(event("B"));
    settle(*storage);
    listener_.triggerSessionEnd();
    settle(*storage);
    EXPECT_EQ(reloadedIds(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(file_));
}

// Each change costs its own line: a burst grows linearly with its length, also with a long list
// pending, and the file is compacted as removals pile up.
TEST_F(PendingEventFileTest, StoringABurstIsLinearInItsLength) {
    auto queue = std::make_shared<torvchronel::TestQueue>();
    std::shared_ptr<EventStorageImpl> storage;
    const auto growth = sys::testing::measureGrowth(
        2000,
        [&](std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                storage->addEvent(event(std::to_string(i)));
                if (i % 500 == 499) {
                    // An accepted batch: the oldest 400 of these 500.
                    std::vector<StoredEvent> batch;
                    for (std::size_t sent = i - 499; sent < i - 99; ++sent) {
                        batch.push_back(event(std::to_string(sent)));
                    }
                    storage->removeEvents(batch);
                }
            }
            while (!queue->isEmpty()) {
                queue->runNextOperation();
            }
        },
        3,
        [&](std::size_t) {
            std::filesystem::remove(file_);
            storage = startStorage(queue);
        });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
    const auto ids = idsOf(storage->pendingEvents());
    EXPECT_EQ(reloadedIds(), ids);
    ASSERT_EQ(ids.size(), 16000u / 5);
    EXPECT_EQ(ids.front(), "400");
    EXPECT_EQ(ids.back(), "15999");
    EXPECT_LT(std::filesystem::file_size(file_), 4 * 16000u / 5 * 100) << "compacted";
}

} // namespace
} // namespace vesko
