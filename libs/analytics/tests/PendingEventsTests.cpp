/*
 * Checks how pending events are kept in memory, written to the key-value store and sent in
 * batches. The fixture runs the storage on a queue the test steps by hand and on a scheduler with
 * manual time, so a change takes effect only once the queue is drained. The tests that add a
 * synchronization manager give the storage a real serial queue instead and step only the manager's
 * queue. Events then go from the storage through the manager to a recording API, and a finished
 * batch comes back to the storage as a removal.
 */
#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/Sources/Core/SynchronizationManager.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace vesko {
namespace {

using namespace std::chrono_literals;

StoredEvent event(const std::string& id) {
    return StoredEvent(EventType::Case::userAction, id, 1, std::nullopt, "app", User(), {});
}

// Loops until the queue reports empty, so work that an operation adds to the same queue while
// running is done as well.
void drain(torvchronel::TestQueue& queue) {
    while (!queue.isEmpty()) {
        queue.runNextOperation();
    }
}

class PendingEventsTest : public ::testing::Test {
protected:
    // The background check reads the flag at each call, so a test can switch between foreground
    // and background after the start. The dependencies name no file, and the tests look for the
    // list in the key-value store.
    void SetUp() override {
        storage_->start(
            EventStorageDependencies{BackgroundChecker{[this] { return inBackground_; }},
                                     scheduler_, queue_, store_, listener_.witness});
    }

    // Gives the raw stored text, or nothing while no list has been written. That lets a test tell
    // "not written yet" from an empty list.
    std::optional<std::string> stored() const {
        const auto value =
            store_->object(storages::KVStorageKey<sys::Data>("vesko_pending_events"));
        const auto bytes = value ? value->as<sys::Data>() : std::nullopt;
        return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end()))
                     : std::nullopt;
    }
    // Call this only after a write is known to have happened: the optional is dereferenced without
    // a check.
    std::size_t storedCount() const {
        return sys::JSONDecoder().decode<std::vector<StoredEvent>>(*stored()).size();
    }

    bool inBackground_ = false;
    SessionListener::ManualSessionListener listener_;
    std::shared_ptr<torvchronel::TestScheduler> scheduler_ =
        std::make_shared<torvchronel::TestScheduler>();
    std::shared_ptr<torvchronel::TestQueue> queue_ = std::make_shared<torvchronel::TestQueue>();
    std::shared_ptr<storages::KVStorage> store_ = testing::memoryKVStorage();
    std::shared_ptr<EventStorageImpl> storage_ = std::make_shared<EventStorageImpl>();
};

// Time is advanced in two steps, 9 s and then 1 s, to pin the write to the tick at 10 s. The later
// events show the two ways around the wait: B is stored without any advance because the app is in
// the background, while C stays unwritten, with the count still 2, until the session ends.
TEST_F(PendingEventsTest, WritesAreCoalescedToTheTickAndImmediateInTheBackground) {
    storage_->addEvent(event("A"));
    drain(*queue_);
    scheduler_->advance(9s);
    drain(*queue_);
    EXPECT_FALSE(stored()) << "nothing before the 10 s tick";
    scheduler_->advance(1s);
    drain(*queue_);
    EXPECT_EQ(storedCount(), 1u);

    inBackground_ = true;
    storage_->addEvent(event("B"));
    drain(*queue_);
    EXPECT_EQ(storedCount(), 2u) << "at once in the background";

    inBackground_ = false;
    storage_->addEvent(event("C"));
    drain(*queue_);
    EXPECT_EQ(storedCount(), 2u);
    listener_.triggerSessionEnd();
    drain(*queue_);
    EXPECT_EQ(storedCount(), 3u) << "at session end";
}

TEST_F(PendingEventsTest, RemovalTakesEveryEventWithAnIdAndAnUnreadableStoredEventCostsOnlyItself) {
    // The id A is added twice, and one removal naming it once takes both, which leaves B and C in
    // their order.
    for (const char* id : {"A", "B", "A", "C"}) {
        storage_->addEvent(event(id));
    }
    storage_->removeEvents({event("A")});
    drain(*queue_);
    ASSERT_EQ(storage_->pendingEvents().size(), 2u);
    EXPECT_EQ(storage_->pendingEvents()[0].id, "B");

    // Three entries, of which only the first reads back as an event. The list is put straight into
    // the store, replacing whatever was there.
    const std::string text =
        R"([{"app":"a","data":{},"id":"ok","timestamp":1,"type":"X","user":{"ids":{},"info":{}}},)"
        R"({"app":"a","data":{},"id":"no type","timestamp":1,"type":"","user":{"ids":{},"info":{}}},)"
        R"({"broken":true}])";
    store_->set(sys::Data(text.begin(), text.end()),
                storages::KVStorageKey<sys::Data>("vesko_pending_events"));
    // A second storage over the same store stands for the next launch. The queue is not drained
    // before the checks, so the list has to be read within start itself.
    auto reloaded = std::make_shared<EventStorageImpl>();
    reloaded->start(EventStorageDependencies{BackgroundChecker::alwaysForeground(), scheduler_,
                                             queue_, store_, listener_.witness});
    ASSERT_EQ(reloaded->pendingEvents().size(), 1u);
    EXPECT_EQ(reloaded->pendingEvents()[0].id, "ok");
}

// The sync pass waits for its removal to reach the list, so the storage runs on a queue of
// its own here.
TEST_F(PendingEventsTest, TwelveHundredEventsGoInThreeBatchesOldestFirst) {
    auto storageQueue = std::make_shared<torvchronel::OperationQueue>();
    // One operation at a time keeps the additions and the removal behind them in the order they
    // were requested.
    storageQueue->operationQueue().setMaxConcurrentOperationCount(1);
    storage_ = std::make_shared<EventStorageImpl>();
    storage_->start(EventStorageDependencies{BackgroundChecker::alwaysForeground(), scheduler_,
                                             storageQueue, store_, listener_.witness});
    for (int i = 0; i < 1200; ++i) {
        storage_->addEvent(event(std::to_string(i)));
    }
    // Removing nothing serves as a barrier: its completion runs behind the 1200 additions on the
    // serial queue, so the full list is pending before the manager starts.
    std::promise<void> added;
    storage_->removeEvents({}, [&added] { added.set_value(); });
    added.get_future().wait();
    auto api = std::make_shared<testing::RecordingAPIManager>();
    auto syncQueue = std::make_shared<torvchronel::TestQueue>();
    auto sync = std::make_shared<SynchronizationManagerImpl>();
    int begun = 0;
    int ended = 0;
    sync->start(SynchronizationManagerDependencies{
        storage_, listener_.witness,
        BackgroundTaskScheduler{[&](const auto&) { return ++begun; },
                                [&](BackgroundTaskIdentifier) { ++ended; }},
        api, scheduler_, syncQueue, true});
    // Three passes are enough for 500 + 500 + 200 events. The fourth shows that an empty list
    // causes no further upload.
    for (int pass = 0; pass < 4; ++pass) {
        drain(*syncQueue);
        scheduler_->advance(2s);
    }
    ASSERT_EQ(api->batches.size(), 3u);
    EXPECT_EQ(api->batches[0].size(), 500u);
    EXPECT_EQ(api->batches[0].front().id, "0");
    EXPECT_EQ(api->batches[1].front().id, "500");
    EXPECT_EQ(api->batches[2].size(), 200u);
    EXPECT_EQ(api->batches[2].back().id, "1199");
    EXPECT_TRUE(storage_->pendingEvents().empty());
    // The last advance may have queued another pass, so it is run before the background tasks
    // begun and ended are compared.
    drain(*syncQueue);
    EXPECT_EQ(begun, ended);
}

// The same event is sent twice. The first answer, a server error with 500, leaves it pending; the
// second, a validation error, removes it, since repeating the batch would fail again.
TEST_F(PendingEventsTest, FailedBatchStaysAndAnInvalidBatchIsDropped) {
    auto storageQueue = std::make_shared<torvchronel::OperationQueue>();
    storageQueue->operationQueue().setMaxConcurrentOperationCount(1);
    storage_ = std::make_shared<EventStorageImpl>();
    storage_->start(EventStorageDependencies{BackgroundChecker::alwaysForeground(), scheduler_,
                                             storageQueue, store_, listener_.witness});
    storage_->addEvent(event("A"));
    std::promise<void> added;
    storage_->removeEvents({}, [&added] { added.set_value(); });
    added.get_future().wait();
    auto api = std::make_shared<testing::RecordingAPIManager>();
    api->succeed = false;
    api->error = UploadError{ServerError{ServerError::Case::unknown, {}, 500}};
    auto syncQueue = std::make_shared<torvchronel::TestQueue>();
    auto sync = std::make_shared<SynchronizationManagerImpl>();
    std::vector<lurkwell::DebugEvent> diagnostics;
    auto lurkwell = lurkwell::Lurkwell::noop();
    // Only the debug event is kept. The single entry expected at the end shows that the first,
    // retryable failure reported nothing here.
    lurkwell.track = [&](const lurkwell::DebugEvent& debug, const auto&, const auto&, auto) {
        diagnostics.push_back(debug);
    };
    sync->start(SynchronizationManagerDependencies{storage_, listener_.witness,
                                                   BackgroundTaskScheduler::noop(), api, scheduler_,
                                                   syncQueue, true, lurkwell});
    drain(*syncQueue);
    EXPECT_EQ(storage_->pendingEvents().size(), 1u);

    api->error = UploadError{ServerError{ServerError::Case::eventValidation, "bad", 0}};
    // The retry is driven by the scheduler, so time has to move before the queue has a second
    // attempt to run.
    scheduler_->advance(2s);
    drain(*syncQueue);
    EXPECT_TRUE(storage_->pendingEvents().empty());
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].categories.back(), "invalid_batch_dropped");
    // Both attempts were recorded, though neither succeeded.
    EXPECT_EQ(api->batches.size(), 2u);
}

} // namespace
} // namespace vesko
