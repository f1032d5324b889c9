/*
 * Assembles the live diagnostics client: it settles the user id, builds a serial operation queue,
 * the API client and the per-event info, then starts an engine over three files in the Application
 * Support folder. When the keychain or that folder fails, the client returned instead discards
 * tracked events, and a single event describing the failure is queued for direct sending. On the
 * normal path each tracked event gets an id and a time and goes to the engine, and the
 * failable-operation helpers record through that same closure.
 */
#include "libs/diagnostics/LurkwellLive.hpp"

#include "libs/diagnostics/EventsManager.hpp"
#include "libs/diagnostics/MockableBundle.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"
#include "libs/diagnostics/SendDirectEvents.hpp"
#include "libs/diagnostics/UserID.hpp"
#include "libs/foundation/MainThread.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "system/foundation/FileManager.hpp"

#include <array>
#include <stdexcept>

namespace lurkwell {
namespace {

// The positions matter: live uses path 0 for the events, path 1 for the process id record and path
// 2 for the setup response, so a change of order here must be matched there.
constexpr std::array<const char*, 3> queueFileNames{
    "lurkwell_events_storage.json",
    "lurkwell_process_id.json",
    "lurkwell_setup_response_storage.json",
};

// The stored user id, the earlier bare form moved to the current one, or a new one stored.
// Throws the keychain's error.
sys::UUID diagnosticsUserID(const storages::SecretsStorage& secrets) {
    const storages::SecretsStorageKey<UserID> key(userIDKeychainKey);
    if (const auto stored = secrets.decodable(key)) {
        return stored->id;
    }
    // Both keys share one name and differ only in the type they decode, so the bare text is tried
    // only after the current form has given nothing.
    const storages::SecretsStorageKey<std::string> bareKey(userIDKeychainKey);
    std::optional<sys::UUID> earlier;
    if (const auto bare = secrets.decodable(bareKey)) {
        earlier = sys::UUID::fromString(*bare);
    }
    // Bare text that is not a UUID leaves earlier empty, so a new id takes its place. The write
    // below goes to the same key, so the next run finds the current form at the first lookup.
    const sys::UUID id = earlier.value_or(sys::UUID());
    secrets.setEncodable(UserID(id), key);
    return id;
}

// Paths come back in the order of queueFileNames. A missing folder throws, and so does a failing
// directory check; live answers either with the fallback client.
std::array<std::filesystem::path, 3> queueFilePaths() {
    std::array<std::filesystem::path, 3> paths;
    for (std::size_t i = 0; i < queueFileNames.size(); ++i) {
        const auto folders = sys::FileManager::defaultManager().urls(
            sys::SearchPathDirectory::applicationSupportDirectory);
        if (folders.empty() || !std::filesystem::is_directory(folders.front())) {
            throw std::runtime_error("The Application Support folder cannot be made");
        }
        paths[i] = folders.front() / queueFileNames[i];
    }
    return paths;
}

struct StartResources {
    std::shared_ptr<torvchronel::OperationQueue> queue;
    std::shared_ptr<torvchronel::QueueScheduler> scheduler;
};

// A client that records nothing; it keeps the queue of its one direct send alive, so that the
// send can be retried.
Lurkwell fallback(DebugEventWithMetadata event, const LurkwellAPIManager& apiManager,
                  const StartResources& resources, const Lurkwell::LiveInputs& inputs,
                  const ValueProviders& metaInfo) {
    ThrowingOperation::Environment environment{
        apiManager,
        metaInfo,
        [] { return sys::UUID(); },
        resources.queue,
        resources.scheduler,
        torvchronel::TimeProvider::live,
        inputs.userInfo,
        FileStorage<SetupResponse>::nothing(),
        resources.queue.get(),
    };
    resources.queue->add(std::make_shared<SendDirectEvents>(
        std::vector<DebugEventWithMetadata>{std::move(event)}, 0, std::move(environment)));
    Lurkwell client = Lurkwell::noop();
    // The arguments are ignored; the capture is what counts, because the queue and the scheduler
    // stay alive as long as some copy of this closure does.
    client.track = [resources](const DebugEvent&, const std::string&, const std::string&,
                               std::uint64_t) {};
    return client;
}

} // namespace

Lurkwell Lurkwell::live(const LiveInputs& inputs) {
    const torvchronel::TimeProvider clock = torvchronel::TimeProvider::live;
    // The error is kept rather than handled at once, because the fallback needs the API client and
    // the event info, which are built further down.
    std::exception_ptr keychainError;
    sys::UUID userID;
    try {
        userID = diagnosticsUserID(inputs.secretsStorage);
    } catch (...) {
        keychainError = std::current_exception(); // this run uses a user id of its own
    }
    const std::string eventsAppID = inputs.eventsAppID.value_or(inputs.appID);
    const sys::Bundle& bundle = sys::Bundle::main();
    StartResources resources{std::make_shared<torvchronel::OperationQueue>(),
                             std::make_shared<torvchronel::QueueScheduler>(sys::globalQueue())};
    // With a limit of one, queued operations run one after another and do not overlap on the
    // shared files.
    resources.queue->operationQueue().setMaxConcurrentOperationCount(1);
    const Environment environment = inputs.environment.value_or(Environment::production());
    const MockableBundle mockableBundle = MockableBundle::of(bundle);
    const LurkwellAPIManager apiManager = LurkwellAPIManager::live(
        environment, userID, eventsAppID, inputs.appID, mockableBundle.appVersion().value_or(""),
        RequestExecutor::live(), clock);
    // One id for this run goes both into the event info and to the engine, so the two agree on
    // which process this is.
    const sys::UUID processID;
    // The lambda borrows local variables by reference, which works because its result is needed,
    // and so returned, before they go out of scope. Only the building happens on the main thread;
    // the value functions run later, on the thread that asks.
    const ValueProviders metaInfo = tamblin::performOnMainThread([&] {
        return metaEventInfo([] { return sys::Locale::current(); }, MockableDevice::current(),
                             mockableBundle, processID);
    });
    auto newID = [] { return sys::UUID(); };

    if (keychainError) {
        return fallback(
            selfDiagnostic::keychainFailedEvent(keychainError, clock.time(), newID, metaInfo),
            apiManager, resources, inputs, metaInfo);
    }
    std::array<std::filesystem::path, 3> paths;
    try {
        paths = queueFilePaths();
    } catch (...) {
        return fallback(selfDiagnostic::storagePathsFailedEvent(std::current_exception(),
                                                                clock.time(), newID, metaInfo),
                        apiManager, resources, inputs, metaInfo);
    }
    const FileStorage<SetupResponse> setupResponseStorage(paths[2]);
    const EventsManager engine = EventsManager::live(EventsManager::Dependencies{
        EventsStorage(paths[0]),
        FileStorage<ProcessID>(paths[1]),
        setupResponseStorage,
        apiManager,
        resources.queue,
        resources.scheduler,
        clock,
        inputs.userInfo,
        newID,
        metaInfo,
        processID,
        100,
        10000,
        Backoff::live(),
        std::chrono::seconds(5),
        inputs.shouldSendEventsWhenSetupResponseNotPresent,
    });

    // The id and the time are taken during the track call, so the time marks when the event was
    // tracked, not when it is appended or uploaded.
    const EventTrack track = [addEvent = engine.addEvent,
                              clock](const DebugEvent& event, const std::string& file,
                                     const std::string& function, std::uint64_t line) {
        addEvent(DebugEventWithMetadata(event, sys::UUID(), clock.time(), file, function, line));
    };
    return Lurkwell{
        track,
        engine.waitForEventsPersistenceAndCrash,
        inputs.assertionFailureClosure,
        FailableOperations::live(track, TimingCache::live(clock)),
        ManualFailableOperations::live(
            track, {}, [] { return sys::UUID().uuidString(); }, clock),
        SecretMenuHelpers::live(
            SecretMenuHelpers::presentUserIDAlert(userID, inputs.applicationWitness),
            setupResponseStorage, inputs.userInfo),
    };
}

} // namespace lurkwell
