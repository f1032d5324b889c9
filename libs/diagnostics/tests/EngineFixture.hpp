// An events engine over real queue files in a temporary folder, a test queue and scheduler that
// only the test runs, a clock the test sets, and the local diagnostics service.
#pragma once

#include "libs/diagnostics/EventsManager.hpp"
#include "libs/diagnostics/SendDirectEvents.hpp"
#include "libs/diagnostics/tests/ServiceProcess.hpp"
#include "libs/storage/TorvChronel/TestQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>

namespace lurkwell::testing {

// The interval of 60 is what the periodic test counts on when it advances the scheduler by 59
// seconds and then by 1.
inline constexpr const char* sendEverything =
    R"({"send_next_batch_interval": 60, "rules": [{"name": "standard", "value": true}]})";

// The order of the members matters: the paths are built from `folder`, and `folder` is destroyed
// after them. The engine gets callbacks that capture `this`, so a fixture must stay in place and
// outlive the engines started from it.
struct EngineFixture {
    sys::testing::TemporaryFolder folder;
    std::filesystem::path eventsPath = folder.path() / "lurkwell_events_storage.json";
    std::filesystem::path processPath = folder.path() / "lurkwell_process_id.json";
    std::filesystem::path setupPath = folder.path() / "lurkwell_setup_response_storage.json";
    std::shared_ptr<torvchronel::TestQueue> queue = std::make_shared<torvchronel::TestQueue>();
    std::shared_ptr<torvchronel::TestScheduler> scheduler =
        std::make_shared<torvchronel::TestScheduler>();
    // In seconds since 1970. The providers made by clock() read it at each call, so a new value
    // takes effect at once in an engine that is already running.
    double now = 1'000'000;
    ServiceProcess service{sendEverything};
    sys::UUID processID;
    // Like isVorbin, read through a callback at each use, so a test may change it after start().
    bool shouldSendWithoutSetup = false;
    bool isVorbin = false;
    int ids = 0;

    // Queued operations may still reach the callbacks that point into this fixture, so they are
    // dropped before its members go.
    ~EngineFixture() { queue->cancelAllOperations(); }

    torvchronel::TimeProvider clock() {
        return {[this] { return sys::Date::fromUnix(now); },
                [] { return torvchronel::Calendar{}; }};
    }

    LurkwellAPIManager apiManager() {
        return LurkwellAPIManager::live(
            Environment::custom(*sys::URL::fromString(service.baseURL())),
            *sys::UUID::fromString("00000000-0000-4000-8000-000000000001"), "events-app",
            "setup-app", "1.0", RequestExecutor::live(), clock());
    }

    // The API manager is passed in so that a test can put plain lambdas in place of the network;
    // the rest stays the same as for start().
    EventsManager::Dependencies dependencies(LurkwellAPIManager api) {
        return EventsManager::Dependencies{
            EventsStorage(eventsPath),
            FileStorage<ProcessID>(processPath),
            FileStorage<SetupResponse>(setupPath),
            std::move(api),
            queue,
            scheduler,
            clock(),
            UserInfo{[this] { return isVorbin; }, [] { return false; },
                     [] { return std::vector<std::string>{}; }},
            [this] {
                // The last group of a UUID has 12 digits: 11 zeros and one counted digit. The
                // remainder keeps the count to one digit, since a tenth id ending in "10" would be
                // too long to parse. The ids end in 1, 2 and so on to 9, then 0, and then repeat.
                return *sys::UUID::fromString("00000000-0000-4000-8000-" + std::string(11, '0') +
                                              std::to_string(++ids % 10));
            },
            {{"process_id", [this] { return tamblin::JSONValue(processID.uuidString()); }}},
            processID,
            100,
            10000,
            Backoff::live(),
            std::chrono::seconds(5),
            [this] { return shouldSendWithoutSetup; },
        };
    }

    EventsManager start() { return EventsManager::live(dependencies(apiManager())); }

    // Checks for emptiness again after each operation, so operations queued by a running one are
    // run too.
    void runQueue() {
        while (!queue->isEmpty()) {
            queue->runNextOperation();
        }
    }

    // Each call takes a new UUID, so events with the same category can be told apart by id; the
    // creation time is fixed.
    static DebugEventWithMetadata
    event(const std::string& category, DebugEvent::Severity severity = DebugEvent::Severity::info) {
        return DebugEventWithMetadata(DebugEvent(severity, {category}), sys::UUID(),
                                      sys::Date::fromUnix(1), "f", "fn", 1);
    }

    // A file that is missing or empty gives an empty list, while damaged content makes the decoder
    // throw.
    std::vector<DebugEventWithMetadata> storedEvents() const {
        std::ifstream file(eventsPath);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        if (text.empty()) {
            return {};
        }
        return sys::JSONDecoder().decode<std::vector<DebugEventWithMetadata>>(text);
    }

    // Replaces the whole file directly, without EventsStorage. This cannot overlap with an
    // engine's access as long as the test runs the queue itself.
    void storeEvents(const std::vector<DebugEventWithMetadata>& events) const {
        std::ofstream(eventsPath) << sys::JSONEncoder().encodeToString(events);
    }

    void storeSetupResponse(const std::string& json) const { std::ofstream(setupPath) << json; }

    // The event must have a "categories" key, because indexing a const JSON object with an absent
    // key is undefined.
    static std::vector<std::string> categoriesOf(const nlohmann::json& event) {
        return event["categories"].get<std::vector<std::string>>();
    }
};

} // namespace lurkwell::testing
