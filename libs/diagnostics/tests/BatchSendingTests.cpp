/*
 * Runs the engine against a test service and checks batch uploads, the set-up call and direct
 * sends. Each test scripts the order of events: it arranges failures with failNextRequests(), lets
 * queued operations run with runQueue(), and moves the scheduler to release delayed work. Failures
 * must therefore be arranged before the runQueue() that makes the requests. The outcome is read
 * from two sides: storedEvents() shows what still waits in the file, and the service shows what
 * arrived.
 */
#include "libs/diagnostics/tests/EngineFixture.hpp"
#include "system/nettesting/LoopbackServer.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

using testing::EngineFixture;
using namespace std::chrono_literals;

class BatchSendingTest : public ::testing::Test, public EngineFixture {
protected:
    // An engine whose start-up has run; the setup stored the service's response.
    EventsManager started() {
        EventsManager engine = start();
        runQueue();
        std::filesystem::resize_file(eventsPath, 0); // leave out the setup's own event
        return engine;
    }

    void storeNamed(const std::vector<std::string>& names) {
        std::vector<DebugEventWithMetadata> events;
        for (const std::string& name : names) {
            events.push_back(event(name));
        }
        storeEvents(events);
    }

    // An event made by event(name) carries that name as its last category. The library's own
    // events appear here under their last category too, such as "failed" or "generic".
    std::vector<std::string> uploadedNames() const {
        std::vector<std::string> names;
        for (const auto& event : service.receivedEvents()) {
            names.push_back(categoriesOf(event).back());
        }
        return names;
    }
};

TEST_F(BatchSendingTest, UploadsTheOldestHundredUntilTheFileIsEmpty) {
    shouldSendWithoutSetup = true;
    service.failNextRequests(1); // no setup response: the chunk goes out unsampled
    const EventsManager engine = start();
    runQueue();
    std::vector<std::string> names;
    for (int i = 0; i < 250; ++i) {
        names.push_back("e" + std::to_string(i));
    }
    storeNamed(names);
    // 250 events in chunks of at most 100 need three runs: 100, 100 and 50.
    for (int run = 0; run < 3; ++run) {
        engine.sendNextBatch();
        runQueue();
    }
    std::vector<testing::ServiceProcess::Upload> uploads;
    for (const auto& upload : service.uploads()) {
        if (upload.shouldSample) { // not the direct send of the setup failure
            uploads.push_back(upload);
        }
    }
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].payloads.size(), 100u);
    EXPECT_EQ(uploads[2].payloads.size(), 50u);
    EXPECT_TRUE(uploads[0].shouldSample);
    std::vector<std::string> sent;
    for (const auto& upload : uploads) {
        for (const auto& event : upload.payloads) {
            sent.push_back(categoriesOf(event).back());
        }
    }
    // Comparing the joined chunks with the stored order shows that the oldest events go first and
    // that none is lost or sent twice at a chunk border.
    EXPECT_EQ(sent, names);
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(BatchSendingTest, SamplingRulesFilterTheChunkAndEveryChunkEventLeavesTheFile) {
    // each rule kind, the first decision winning
    service.setSetupResponse(R"({"send_next_batch_interval": 60, "rules": [
        {"name": "severity", "value": [{"name": "critical", "value": true}]},
        {"name": "categories", "value": [{"name": "DROP", "value": false}, {"name": "keep", "value": true}]},
        {"name": "experiments", "value": [{"name": "none/1", "value": true}]},
        {"name": "premium_users", "value": true},
        {"name": "and", "value": [{"name": "vorbins", "value": true}, {"name": "standard", "value": true}]},
        {"name": "standard", "value": false}]})");
    isVorbin = false;
    const EventsManager engine = started();
    // The severity rule keeps only the critical "other". The name "drop-keep" contains both
    // category texts; its absence from the upload shows that "DROP" matches regardless of case and
    // that the earlier entry wins. The plain "other" falls through to the last rule, which rejects
    // it.
    std::vector<DebugEventWithMetadata> events{event("keep-1"), event("drop-keep"),
                                               event("other", DebugEvent::Severity::critical),
                                               event("other"), event("keep-2")};
    storeEvents(events);
    engine.sendNextBatch();
    runQueue();
    ASSERT_EQ(service.uploads().size(), 1u);
    // The client has already applied its rules, so the upload does not ask for sampling, unlike
    // the chunk sent without a setup response.
    EXPECT_FALSE(service.uploads()[0].shouldSample);
    EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"keep-1", "other", "keep-2"}));
    for (const auto& uploaded : service.receivedEvents()) {
        EXPECT_EQ(uploaded["info"]["transmission_process_id"], processID.uuidString());
    }
    // The two rejected events are gone as well; left in the file, they would be judged again with
    // every later batch.
    EXPECT_TRUE(storedEvents().empty());

    // a staff device: the "and" rule now decides for the events no earlier rule took
    isVorbin = true;
    storeNamed({"other"});
    engine.sendNextBatch();
    runQueue();
    // The last name was "keep-2" before this batch, so "other" at the end can only come from the
    // new upload.
    EXPECT_EQ(uploadedNames().back(), "other");
}

TEST_F(BatchSendingTest, RulesThatKeepNothingRemoveTheChunkWithoutARequest) {
    // An empty rule list is a valid answer that decides for no event, and an event without a
    // decision is not kept.
    service.setSetupResponse(R"({"send_next_batch_interval": 60, "rules": []})");
    const EventsManager engine = started();
    storeNamed({"a", "b"});
    engine.sendNextBatch();
    runQueue();
    EXPECT_TRUE(service.uploads().empty());
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(BatchSendingTest, RulesThatAllFailToDecodeKeepAndSendEveryEvent) {
    // One rule has a name that is not known, the other a number where a list belongs. Having rules
    // of which none can be read is treated differently from having no rules: everything is sent.
    service.setSetupResponse(R"({"send_next_batch_interval": 60, "rules": [
        {"name": "unknown", "value": true}, {"name": "severity", "value": 3}]})");
    const EventsManager engine = started();
    storeNamed({"a", "b"});
    engine.sendNextBatch();
    runQueue();
    EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(BatchSendingTest, NothingIsSentWithoutSetupResponseUnlessAllowedOrFromAnotherProcess) {
    // With both requests failing, no response gets stored and the direct send waits in the
    // scheduler for its retry. The scheduler is not advanced in this test, so no upload can come
    // from there.
    service.failNextRequests(2); // the setup and its direct send
    const EventsManager engine = start();
    runQueue();
    storeNamed({"a"});
    engine.sendNextBatch();
    runQueue();
    EXPECT_TRUE(service.uploads().empty());
    EXPECT_EQ(storedEvents().size(), 1u);

    // Lifting the first obstacle on the running engine leaves the foreign process ID as the only
    // reason not to send.
    shouldSendWithoutSetup = true;
    FileStorage<ProcessID>(processPath).withExclusiveAccess(true, [](auto& handler) {
        handler.write(ProcessID(sys::UUID())); // a later process now owns the uploads
    });
    engine.sendNextBatch();
    runQueue();
    EXPECT_TRUE(service.uploads().empty());
    EXPECT_EQ(storedEvents().size(), 1u);
}

TEST_F(BatchSendingTest, FailedUploadKeepsTheChunkReportsItAndBacksOff) {
    const EventsManager engine = started();
    storeNamed({"a", "b"});
    service.failNextRequests(1, 500);
    engine.sendNextBatch();
    runQueue();
    auto stored = storedEvents();
    // The two events of the failed chunk stay in the file, and the report about them is appended
    // behind them.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].categories, std::vector<std::string>{"a"});
    EXPECT_EQ(stored[2].categories,
              (std::vector<std::string>{"lurkwell_meta", "network", "send_next_batch", "failed"}));
    EXPECT_EQ(stored[2].info.at("chunk_size"), tamblin::JSONValue(2));
    EXPECT_EQ(stored[2].errorCode, "1");

    engine.sendNextBatch(); // skipped after one failure
    runQueue();
    EXPECT_TRUE(service.uploads().empty());
    // One failure costs one skipped trigger, so the third call is the one that sends.
    engine.sendNextBatch();
    runQueue();
    ASSERT_EQ(service.uploads().size(), 1u);
    // The report of the failure travels in the same chunk as the events it was about.
    EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"a", "b", "failed"}));
}

// The engine sends "a" and "b"; during the upload the file changes to "b" and "appended
// elsewhere". Removing by id takes out "b" and finds no "a", which leaves the new event. Removing
// the first two entries would have lost it unsent.
TEST_F(BatchSendingTest, ChunkIsRemovedByIdsNotByCount) {
    // another process drops the oldest event and appends one while the upload runs
    sys::net::testing::LoopbackServer peer({{"POST", "/v2/public/apps/events-app/events",
                                             [this](const httplib::Request&, httplib::Response&) {
                                                 auto events = storedEvents();
                                                 events.erase(events.begin());
                                                 events.push_back(event("appended elsewhere"));
                                                 storeEvents(events);
                                             }}});
    storeSetupResponse(testing::sendEverything);
    // The start-up operations are cancelled below, so the test itself must supply what they would
    // have left behind: the setup response and the ID of the uploading process.
    FileStorage<ProcessID>(processPath).withExclusiveAccess(true, [this](auto& handler) {
        handler.write(ProcessID(processID));
    });
    storeNamed({"a", "b"});
    const EventsManager engine = EventsManager::live(dependencies(
        LurkwellAPIManager::live(Environment::custom(peer.url("")), sys::UUID(), "events-app",
                                 "setup-app", "1.0", RequestExecutor::live(), clock())));
    queue->cancelAllOperations(); // leave the start-up out
    engine.sendNextBatch();
    runQueue();
    const auto stored = storedEvents();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].categories, std::vector<std::string>{"appended elsewhere"});
}

TEST_F(BatchSendingTest, FirstLaunchSetupFailureSendsDirectlyAndRetriesWithGrowingDelays) {
    service.failNextRequests(100);
    const EventsManager engine = start();
    runQueue();
    // Only GET lines are counted, because the direct sends fail and retry during the same time and
    // would blur the number.
    auto setupRequests = [this] {
        return std::ranges::count_if(
            service.requestLog(), [](const std::string& line) { return line.starts_with("GET "); });
    };
    // The delays are 2^n - 1 seconds after n failures, which puts the retries at 1, 4 and 11
    // seconds. Stopping 1 ms short of each one shows that it does not come early.
    for (const auto delay : {1s, 3s, 7s}) {
        const auto before = setupRequests();
        scheduler->advance(delay - 1ms);
        runQueue();
        EXPECT_EQ(setupRequests(), before);
        scheduler->advance(1ms);
        runQueue();
        EXPECT_EQ(setupRequests(), before + 1) << "a retry after " << delay.count() << " s";
    }
    service.failNextRequests(0);
    scheduler->run(); // the next setup succeeds; the direct sends get through
    runQueue();
    std::vector<nlohmann::json> failures;
    for (const auto& event : service.receivedEvents()) {
        if (event["description"] == "Setup call failed.") {
            failures.push_back(event);
        }
    }
    ASSERT_FALSE(failures.empty());
    // On a first launch there is no earlier response to fall back on, which is why the failure is
    // sent directly instead of waiting in the file.
    EXPECT_EQ(failures[0]["info"]["cached_setup_response_exists"], false);
    EXPECT_EQ(failures[0]["severity"], "error");
    EXPECT_EQ(failures[0]["error_code"], "1");
    ASSERT_FALSE(storedEvents().empty());
    EXPECT_EQ(storedEvents().back().description, "Setup call completed.");
}

TEST_F(BatchSendingTest, LaterLaunchFallsBackOnTheStoredResponse) {
    storeSetupResponse(
        R"({"send_next_batch_interval": 30, "rules": [{"name": "standard", "value": true}]})");
    service.failNextRequests(1);
    const EventsManager engine = start();
    runQueue();
    auto stored = storedEvents();
    // With a stored response at hand the failure goes to the file like an ordinary event, and the
    // first batch, due at once, uploads it.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, "Setup call failed.");
    EXPECT_EQ(stored[0].info.at("cached_setup_response_exists"), tamblin::JSONValue(true));
    scheduler->advance(0s);
    runQueue();
    ASSERT_EQ(service.uploads().size(), 1u);
    scheduler->advance(30s);
    runQueue();
    // The failed request does not count among the setup calls, so zero means that none followed
    // it.
    EXPECT_EQ(service.setupCalls().size(), 0u) << "no further setup in this process";
}

TEST_F(BatchSendingTest, DirectSendGrowsByOneFailurePerAttemptAndKeepsTryingWithinItsBound) {
    const ThrowingOperation::Environment environment{
        apiManager(),
        {},
        [] { return sys::UUID(); },
        queue,
        scheduler,
        clock(),
        UserInfo{[] { return false; }, [] { return false; },
                 [] { return std::vector<std::string>{}; }},
        FileStorage<SetupResponse>(setupPath),
        nullptr};
    queue->add(std::make_shared<SendDirectEvents>(
        std::vector<DebugEventWithMetadata>{event("x"), event("y")}, 0, environment));
    service.failNextRequests(3);
    // Each pass makes one failing attempt and then jumps to its retry. Every failure adds one
    // "generic" event to the list, so the fourth attempt delivers x, y and three of those.
    for (int attempt = 0; attempt < 3; ++attempt) {
        runQueue();
        scheduler->advanceToNext();
    }
    runQueue();
    ASSERT_EQ(service.uploads().size(), 1u);
    EXPECT_EQ(uploadedNames(),
              (std::vector<std::string>{"x", "y", "generic", "generic", "generic"}));

    // A long outage: the send goes on at the longest delay, its list held at 50 events, and
    // gets through once the service answers again.
    service.failNextRequests(80);
    queue->add(std::make_shared<SendDirectEvents>(std::vector<DebugEventWithMetadata>{event("z")},
                                                  0, environment));
    for (int attempt = 0; attempt < 80; ++attempt) {
        runQueue();
        ASSERT_TRUE(scheduler->advanceToNext()) << "still trying after " << attempt + 1;
    }
    runQueue();
    ASSERT_EQ(service.uploads().size(), 2u);
    const auto names = uploadedNames();
    // The names of both uploads are joined, the first five coming from the earlier one. "z" and 80
    // failures would make 81 events, but the list stops at its bound; "z" at index 5 shows that
    // the original event is not pushed out by the reports.
    ASSERT_EQ(names.size(), 5u + SendDirectEvents::maximumEvents);
    EXPECT_EQ(names[5], "z");
    EXPECT_EQ(names.back(), "generic");
    EXPECT_FALSE(scheduler->advanceToNext()) << "nothing more once it got through";
}

} // namespace
} // namespace lurkwell
