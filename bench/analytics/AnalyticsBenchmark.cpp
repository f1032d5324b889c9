// The analytics library's two hot paths beside the same work done directly:
// - tracking a user action on the caller's thread (consent gate, session read, payload, user and
//   event record; the pending list is changed on the storage queue) beside encoding the same
//   event with the JSON coder alone;
// - one upload pass of 500 events (encode, gzip, sign) beside the bare steps: a prebuilt
//   nlohmann tree serialised, then zlib and OpenSSL called directly.
#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"
#include "libs/analytics/Sources/Core/APIManager/Wicket.hpp"
#include "libs/analytics/Sources/Core/VeskoManagerImpl.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "libs/storage/TorvPortello/LiveFileManager.hpp"
#include "libs/storage/TorvPortello/Manager.hpp"
#include "system/foundation/Hex.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/security/KeychainStore.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

namespace {

using tamblin::JSONValue;
using namespace vesko;

const JSONValue::Object information{{"screen", JSONValue::string("camera")},
                                    {"attempt", JSONValue::int_(3)},
                                    {"accepted", JSONValue::bool_(true)}};

// The index moves the timestamp on by one second per event. The id and the session id are fresh
// UUIDs, which gives gzip some text in each event that does not repeat from the one before.
StoredEvent sampleEvent(int index) {
    return StoredEvent(
        EventType::Case::userAction, sys::UUID().uuidString(), 1.7e9 + index, std::nullopt,
        "velmora",
        User({{"app_version", JSONValue::string("1.0")},
              {"device", JSONValue::object({{"type", JSONValue::string("iPhone")}})}},
             {{"keychain_id", "KC-1"}, {"userdefaults_id", "UD-1"}}),
        {{"action_kind", JSONValue::string("tap")},
         {"action_info", JSONValue::object(information)},
         {"session_id", JSONValue::string(sys::UUID().uuidString())},
         {"is_background_event", JSONValue::bool_(false)}});
}

// A started manager over in-memory stores and the identifier manager of a fresh install, in the
// foreground with a running session, whose pending list is changed on a serial operation queue
// and never uploaded.
struct StartedManager {
    // Members are built from top to bottom and destroyed in reverse, so the manager, which comes
    // last, goes while the stores, the queue and the identifiers it was started with still exist.
    // The order also matters for building: secrets needs keychain, and deviceIdentifiers needs
    // tracking.
    sys::TestMainLoop loop;
    sys::security::KeychainStore keychain;
    std::shared_ptr<storages::KVStorage> kvStorage =
        std::make_shared<storages::KVStorage>(sys::UserDefaults::inMemory());
    std::shared_ptr<storages::SecretsStorage> secrets = std::make_shared<storages::SecretsStorage>(
        "bench", storages::SecretsStorageOptions{}, storages::Keychain::live(keychain));
    sys::testing::TemporaryFolder identifierFolder{"velmora-bench"};
    sys::privacy::TrackingAuthorization tracking;
    sys::privacy::DeviceIdentifiers deviceIdentifiers{tracking};
    std::shared_ptr<torvportello::Portello::Manager> identifiers =
        std::make_shared<torvportello::Portello::Manager>();
    SessionListener::ManualSessionListener listener;
    // Kept here as well as in the manager's dependencies, so that finish can wait on the very
    // queue the manager uses.
    std::shared_ptr<torvchronel::OperationQueue> storageQueue =
        std::make_shared<torvchronel::OperationQueue>();
    VeskoManagerImpl manager;

    // Starts things from the bottom up: the vendor identifier is set before the identifier manager
    // starts, and that one is running before the analytics manager receives it as its idProvider.
    StartedManager() {
        deviceIdentifiers.setIdentifierForVendor(sys::UUID());
        auto platform =
            std::make_shared<torvportello::DeviceIdentifiersProvider>(deviceIdentifiers);
        // One provider object fills two of the arguments. The stores are the same ones that the
        // analytics manager gets below, so both managers work on shared storage.
        identifiers->start(torvportello::PortelloDependencies(
            qbundle::QBundle(sys::Bundle(std::nullopt, std::nullopt), true), *kvStorage, *secrets,
            platform, platform, std::make_shared<torvportello::LiveFileManager>(), {},
            [folder = identifierFolder.path()](torvportello::FileManagerFacade&) {
                return folder;
            }));
        // One operation at a time makes the queue serial, so two changes to the pending list do
        // not run side by side.
        storageQueue->operationQueue().setMaxConcurrentOperationCount(1);
        VeskoDependencies deps;
        deps.kvStorage = kvStorage;
        deps.secretsStorage = secrets;
        deps.backgroundTaskScheduler = BackgroundTaskScheduler::noop();
        deps.scheduler = std::make_shared<torvchronel::TestScheduler>();
        deps.eventStorageQueue = storageQueue;
        deps.syncQueue = std::make_shared<torvchronel::TestQueue>();
        deps.backgroundChecker = BackgroundChecker::alwaysForeground();
        deps.storefrontProvider = [] { return std::nullopt; };
        deps.sessionListener = listener.witness;
        // Set after the whole witness has been copied in; the other way round, that assignment
        // would overwrite the flag.
        deps.sessionListener.disableAutomaticSession = false;
        deps.idProvider = identifiers;
        deps.torvID = "velmora";
        deps.currentAppVersion = "1.0";
        deps.bundleVersion = "100";
        manager.start(deps);
    }

    // Blocks until the changes queued so far are done. Call it after the last tracked event and
    // before reading the pending list.
    void finish() { storageQueue->operationQueue().waitUntilAllOperationsAreFinished(); }
};

void BM_TrackUserAction(benchmark::State& state) {
    StartedManager started;
    for (auto _ : state) {
        started.manager.trackUserAction("tap", information);
    }
    // Stands outside the loop, so the wait for storage work still queued is not timed; the
    // iterations cover the call on this thread.
    started.finish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackUserAction);

// The event that tracking stores, user info and identifiers included.
void BM_EncodeUserActionWithTheJSONCoder(benchmark::State& state) {
    StartedManager started;
    started.manager.trackUserAction("tap", information);
    // The event reaches the pending list on the storage queue, so without this wait back() below
    // could look at a list that does not hold it yet.
    started.finish();
    const StoredEvent event = started.manager.eventStorage()->pendingEvents().back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sys::JSONEncoder().encode(event));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeUserActionWithTheJSONCoder);

// The 500 events are built once, on the first call, and then shared. Both upload benchmarks
// therefore work on the same events, random ids included.
const std::vector<StoredEvent>& batch() {
    static const std::vector<StoredEvent> events = [] {
        std::vector<StoredEvent> list;
        for (int i = 0; i < 500; ++i) {
            list.push_back(sampleEvent(i));
        }
        return list;
    }();
    return events;
}

void BM_UploadPass500(benchmark::State& state) {
    VeskoAPIManagerImpl client;
    APIManagerDependencies deps{
        *sys::URL::fromString("https://analytics.example/v4/events"),
        {},
        {},
        std::make_shared<storages::KVStorage>(sys::UserDefaults::inMemory()),
        true,
        "velmora",
        "iOS-4.0.0",
        "bench-key",
        "UD-1",
        lurkwell::Lurkwell::noop()};
    client.start(deps);
    for (auto _ : state) {
        const auto body = client.prepareBody(batch(), 1.7e9, std::nullopt, std::nullopt);
        // Signs the body just prepared, with a new time and UUID in each iteration, so no
        // signature can be reused from the last one.
        benchmark::DoNotOptimize(wicket::wicketSignature(deps.baseURL, body, sys::Date::now(),
                                                         sys::UUID(), deps.wicketKey));
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_UploadPass500);

nlohmann::json direct(const JSONValue& value) {
    // The return type is spelled out because the branches return different types, and std::visit
    // needs one common type for all alternatives.
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JSONValue::Object>) {
                // Made an object explicitly, since a default nlohmann value is null and an empty
                // Object would otherwise come out as null instead of {}.
                nlohmann::json object = nlohmann::json::object();
                for (const auto& [key, member] : v) {
                    object[key] = direct(member);
                }
                return object;
            } else if constexpr (std::is_same_v<T, JSONValue::Array>) {
                nlohmann::json array = nlohmann::json::array();
                for (const auto& element : v) {
                    array.push_back(direct(element));
                }
                return array;
            } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, double> ||
                                 std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t>) {
                // Each scalar keeps its own type, so the integer 3 is written as 3 and not as 3.0.
                return v;
            } else {
                // Whatever alternative is not named above becomes a JSON null.
                return nullptr;
            }
        },
        value.payload());
}

// The bare steps of a pass: the body's nlohmann tree is built once beforehand; each iteration
// serialises it, gzips the text and signs it.
void BM_UploadPass500BareSteps(benchmark::State& state) {
    const std::string key = "bench-key";
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : batch()) {
        // nlohmann reads a braced list as an object when each element is a pair that starts with a
        // string, which is why these nested braces give objects and not arrays.
        events.push_back(
            {{"type", event.type.text()},
             {"id", event.id},
             {"timestamp", event.timestamp},
             {"request_timestamp", 1.7e9},
             {"app", event.app},
             {"user",
              {{"info", direct(JSONValue::object(event.user.info))}, {"ids", event.user.ids}}},
             {"data", direct(JSONValue::object(event.data))}});
    }
    const nlohmann::json body{{"request_timestamp", 1.7e9}, {"events", events}};
    for (auto _ : state) {
        const std::string json = body.dump();
        // Zeroed, so zlib finds null allocator fields and uses its default ones.
        z_stream stream{};
        // The 31 is 15 for zlib's largest window plus 16, which asks for a gzip wrapper instead of
        // the zlib one; the 9 is the highest memory level.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
        // The bound depends on the settings above, so it is asked for after the initialisation.
        // With that much room, the single deflate call with Z_FINISH can write the whole stream.
        std::string compressed(deflateBound(&stream, json.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(json.data()));
        stream.avail_in = static_cast<uInt>(json.size());
        stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
        stream.avail_out = static_cast<uInt>(compressed.size());
        deflate(&stream, Z_FINISH);
        // Cuts off the unused zero bytes, which would otherwise be signed along with the data. The
        // total is read before deflateEnd releases the stream.
        compressed.resize(stream.total_out);
        deflateEnd(&stream);
        // The signed text joins address, body, time and UUID with colons. Hex writes two
        // characters per byte, so the HMAC runs over more than twice the compressed size.
        const std::string message =
            "http://analytics.example/v4/events:" +
            sys::hexString(std::span(reinterpret_cast<const std::uint8_t*>(compressed.data()),
                                     compressed.size())) +
            ":1700000000000:" + sys::UUID().uuidString();
        unsigned char code[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha512(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), code, &length);
        benchmark::DoNotOptimize(sys::hexString(std::span(code, length)));
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_UploadPass500BareSteps);

} // namespace

BENCHMARK_MAIN();
