/*
 * Drives the events engine step by step: a test adds events, runs the queued operations itself,
 * and then looks at the events file and at the calls the local service received. Cancelling the
 * queue right after the start leaves the start-up operations out, so that what follows comes from
 * the test's own appends. Two tests end in a process stop and run as death tests. The second of
 * them needs a live queue, because a test queue would have nobody to run it while the engine
 * waits.
 */
#include "libs/diagnostics/tests/EngineFixture.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

using testing::EngineFixture;
using namespace std::chrono_literals;

// GoogleTest builds a new object for each test, so each one starts with its own folder, queue,
// clock and service.
class EventsManagerTest : public ::testing::Test, public EngineFixture {};

TEST_F(EventsManagerTest, StartUpRecordsTheProcessAndSetsUpBeforeEventsAreWritten) {
    const EventsManager engine = start();
    engine.addEvent(event("first"));
    // The process id, the setup and one append for "first", in that order.
    ASSERT_EQ(queue->operationCount(), 3u);
    queue->runNextOperation(); // process id
    EXPECT_EQ(FileStorage<ProcessID>(processPath)
                  .withExclusiveAccess(true, [](auto& handler) { return handler.read(); })
                  ->id,
              processID);
    queue->runNextOperation(); // setup
    ASSERT_EQ(service.setupCalls().size(), 1u);
    // The append is still third in the queue, so the finished setup has not put anything into the
    // events file.
    EXPECT_TRUE(storedEvents().empty());
    runQueue();
    const auto stored = storedEvents();
    ASSERT_EQ(stored.size(), 2u);
    // the event was handed over before the setup's own one
    EXPECT_EQ(stored[0].categories, std::vector<std::string>{"first"});
    // The event was made without this key; the engine adds it from the default info in its
    // dependencies.
    EXPECT_EQ(stored[0].info.at("process_id"), tamblin::JSONValue(processID.uuidString()));
    EXPECT_EQ(stored[1].categories,
              (std::vector<std::string>{"lurkwell_meta", "network", "setup", "completed"}));
    // Uploads are triggered by the scheduler, which this test never advances.
    EXPECT_TRUE(service.uploads().empty());
}

TEST_F(EventsManagerTest, PeriodicTriggerRunsAtOnceThenEveryInterval) {
    const EventsManager engine = start();
    // Runs the setup first, so that the service's interval of 60 seconds is known before the
    // trigger starts; the default in the dependencies is 5 seconds.
    runQueue();
    engine.addEvent(event("a"));
    // No time passes, yet the first trigger is already due.
    scheduler->advance(0s);
    runQueue();
    ASSERT_EQ(service.uploads().size(), 1u);
    engine.addEvent(event("b"));
    // One second short of the interval, so "b" has to stay in the file.
    scheduler->advance(59s);
    runQueue();
    EXPECT_EQ(service.uploads().size(), 1u);
    scheduler->advance(1s);
    runQueue();
    ASSERT_EQ(service.uploads().size(), 2u);
    // The second upload begins with "b", so "a" was not sent again ahead of it.
    EXPECT_EQ(categoriesOf(service.uploads()[1].payloads[0]), std::vector<std::string>{"b"});
}

TEST(SendPeriod, ServiceIntervalsBelowOneSecondOrNotFiniteUseTheDefault) {
    // The lower bound itself is allowed: 1 gives one second, while 0.5 falls back to 5 seconds.
    // Fractions above the bound are kept, so 30.5 gives 30500 milliseconds.
    const struct {
        std::optional<double> interval;
        std::chrono::nanoseconds period;
    } cases[] = {{30.5, 30500ms},    {std::nullopt, 5s}, {0.5, 5s}, {-3, 5s},
                 {std::nan(""), 5s}, {INFINITY, 5s},     {1, 1s}};
    for (const auto& c : cases) {
        EXPECT_EQ(sendPeriod(c.interval, 5s), c.period) << c.interval.value_or(-1);
    }
}

TEST_F(EventsManagerTest, AppendsKeepAtMostThePendingLimitDroppingTheOldest) {
    std::vector<DebugEventWithMetadata> full;
    // Fills the file exactly to the limit of 10000 set in the fixture's dependencies, so that the
    // next append has to drop an event.
    for (int i = 0; i < 10000; ++i) {
        full.push_back(event("old"));
    }
    storeEvents(full);
    // With a setup that throws and a send that does nothing, no upload can take events out of the
    // file and disturb the counts.
    const EventsManager engine = EventsManager::live(dependencies(LurkwellAPIManager{
        []() -> DecodedSetupResponse { throw RequestExecutor::Error::malformedResponse(); },
        [](const auto&, bool) {}}));
    queue->cancelAllOperations(); // leave the start-up out
    const DebugEventWithMetadata added = event("new");
    engine.addEvent(added);
    runQueue();
    auto stored = storedEvents();
    ASSERT_EQ(stored.size(), 10000u);
    // 10000 stored events and one new one make 10001, so full[0] goes and full[1] becomes the
    // first.
    EXPECT_EQ(stored.front().id, full[1].id);
    EXPECT_EQ(stored.back().id, added.id);

    // a longer file (left by another configuration) shrinks by one per append, never more
    full.insert(full.end(), {event("x"), event("y"), event("z")});
    storeEvents(full);
    engine.addEvent(event("another"));
    runQueue();
    // The file held 10003 events; one was added and one dropped, so the count stays the same
    // although it is above the limit.
    EXPECT_EQ(storedEvents().size(), 10003u);
}

TEST_F(EventsManagerTest, AppendCoalescesQueuedEventsAndWritesNonFiniteNumbersAsNull) {
    const EventsManager engine = start();
    queue->cancelAllOperations();
    DebugEventWithMetadata odd = event("odd");
    // JSON has no form for NaN. Written as null, it leaves the record readable and the rest of the
    // event intact.
    odd.info.insert_or_assign("ratio", std::nan(""));
    // The engine's own value wins over the caller's for this key, as the check on stored[0] below
    // shows.
    odd.info.insert_or_assign("process_id", "the caller's");
    engine.addEvent(odd);
    engine.addEvent(event("second"));
    // The append takes whatever is waiting when it runs, so the second event needs no operation of
    // its own.
    EXPECT_EQ(queue->operationCount(), 1u) << "one append waits for both";
    queue->runNextOperation();
    const auto stored = storedEvents();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].info.at("ratio"), tamblin::JSONValue::null());
    EXPECT_EQ(stored[0].info.at("process_id"), tamblin::JSONValue(processID.uuidString()));
    engine.addEvent(event("third")); // after the take: a new append
    EXPECT_EQ(queue->operationCount(), 1u);
}

TEST_F(EventsManagerTest, UnreadableRecordsAreDroppedAndReportedAndADamagedFileIsMovedAside) {
    const EventsManager engine = start();
    queue->cancelAllOperations();
    const std::string good = sys::JSONEncoder().encodeToString(event("kept"));
    // The array is valid JSON, but its second record cannot be decoded; the first must survive
    // that.
    std::ofstream(eventsPath) << "[" << good << R"(, {"id": "not a uuid"}])";
    engine.addEvent(event("new"));
    runQueue();
    auto stored = storedEvents();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].categories, std::vector<std::string>{"kept"});
    // The report comes after "new", the event whose append came upon the unreadable record.
    EXPECT_EQ(stored[2].categories,
              (std::vector<std::string>{"lurkwell_meta", "file_system", "reading_events"}));
    EXPECT_EQ(stored[2].info.at("dropped_events"), tamblin::JSONValue(1));

    // Here the text as a whole cannot be parsed, so there are no single records to keep and the
    // file starts anew with the added event.
    std::ofstream(eventsPath) << "{ this is not JSON";
    engine.addEvent(event("after damage"));
    runQueue();
    stored = storedEvents();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].categories, std::vector<std::string>{"after damage"});
    // The report gives a name relative to the events folder, and the moved file keeps its content
    // unchanged.
    const std::string movedTo =
        std::get<std::string>(stored[1].info.at("damaged_file_moved_to").payload());
    std::ifstream moved(folder.path() / movedTo);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), "{ this is not JSON");
}

TEST_F(EventsManagerTest, WaitAndCrashFromTheEnginesOwnQueueStopsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The setup callback captures `engine` by reference while it is still empty. That works
    // because the callback first runs in runQueue(), after the assignment. Waiting there could
    // never end, since the operation would be waiting for its own queue to move on.
    EXPECT_DEATH(
        {
            std::shared_ptr<EventsManager> engine;
            engine = std::make_shared<EventsManager>(EventsManager::live(dependencies(
                LurkwellAPIManager{[&]() -> DecodedSetupResponse {
                                       engine->waitForEventsPersistenceAndCrash("from inside", "f",
                                                                                1);
                                       // Reached only if the call above returns; the block then
                                       // runs to its end and the death test fails.
                                       return sys::JSONDecoder().decode<DecodedSetupResponse>(
                                           testing::sendEverything);
                                   },
                                   [](const auto&, bool) {}})));
            runQueue();
        },
        "called from an operation of the diagnostics engine.*from inside");
}

// The crash test's child re-runs the test in a new process, so both sides find the events file
// under a name fixed for the user.
std::filesystem::path crashFolder() {
    // The user id keeps the folders of different users of one machine apart.
    return std::filesystem::temp_directory_path() /
           ("lurkwell-crash-test-" + std::to_string(::getuid()));
}

TEST(EventsManagerCrash, WaitsUntilEveryEarlierEventIsWrittenThenStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs these lines again, so it too begins with an empty folder. The parent reads
    // the file only after the child has ended.
    std::filesystem::remove_all(crashFolder());
    std::filesystem::create_directories(crashFolder());
    EngineFixture fixture;
    // The child swaps in a live queue limited to one operation at a time, which keeps the appends
    // in order, and an events file the parent can find. The failing setup keeps the network out.
    EXPECT_DEATH(
        {
            auto dependencies = fixture.dependencies(LurkwellAPIManager{
                []() -> DecodedSetupResponse { throw RequestExecutor::Error::malformedResponse(); },
                [](const auto&, bool) {}});
            dependencies.eventsStorage = EventsStorage(crashFolder() / "events.json");
            auto live = std::make_shared<torvchronel::OperationQueue>();
            live->operationQueue().setMaxConcurrentOperationCount(1);
            dependencies.queue = live;
            const EventsManager engine = EventsManager::live(dependencies);
            for (const char* name : {"one", "two", "three"}) {
                engine.addEvent(EngineFixture::event(name));
            }
            engine.waitForEventsPersistenceAndCrash("stopping now", "file.cpp", 7);
        },
        "Fatal error: stopping now, file file.cpp, line 7");
    // Nothing the child holds in memory reaches the parent, so the file is the evidence of what
    // was written before the stop.
    std::ifstream file(crashFolder() / "events.json");
    const auto stored = sys::JSONDecoder().decode<std::vector<DebugEventWithMetadata>>(
        std::string(std::istreambuf_iterator<char>(file), {}));
    std::vector<std::string> names;
    for (const auto& event : stored) {
        names.push_back(event.categories.back());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
    std::filesystem::remove_all(crashFolder());
}

} // namespace
} // namespace lurkwell
