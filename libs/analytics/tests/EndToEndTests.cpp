/*
 * Runs a live manager against a service process on this machine, with in-memory storage, a fake id
 * provider and a scheduler the test advances by hand. The fixture's `start()` gathers the first
 * events while synchronisation is held back, then lets it go and returns once the service has
 * recorded a request. The tests read the service's control paths to see what arrived, and the
 * manager's event storage to see what is left. Matching keys end in acceptance and an empty store,
 * differing keys in refusal with the events kept.
 */
#include "libs/analytics/Sources/Core/VeskoManagerImpl.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/runtime/MainLoop.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace vesko {
namespace {

using namespace std::chrono_literals;

// A failed connection or a status other than 200 gives an empty array, so code that polls simply
// sees nothing yet and tries again.
nlohmann::json control(const sys::net::testing::ServiceProcess& service, const char* path) {
    httplib::Client client("127.0.0.1", service.port());
    const auto reply = client.Get(path);
    return reply && reply->status == 200 ? nlohmann::json::parse(reply->body)
                                         : nlohmann::json::array();
}

// With one operation at a time, queued work does not overlap.
std::shared_ptr<torvchronel::OperationQueue> serialQueue() {
    auto queue = std::make_shared<torvchronel::OperationQueue>();
    queue->operationQueue().setMaxConcurrentOperationCount(1);
    return queue;
}

// A serial queue that holds what is added until `release()`. The manager's start runs a
// synchronisation pass at once; holding it until every first event is stored makes the first
// upload carry all of them, instead of whichever were stored when the pass happened to run.
class HeldSerialQueue : public torvchronel::Queue {
public:
    void add(std::function<void()> work) override {
        // Wrapping plain functions as operations lets them be held and cancelled like the others.
        add(std::make_shared<sys::BlockOperation>(std::move(work)));
    }
    void add(std::shared_ptr<sys::Operation> operation) override {
        {
            const std::scoped_lock lock(mutex_);
            if (!released_) {
                held_.push_back(std::move(operation));
                return;
            }
        }
        // The lock is already released here, so work that calls `add()` again cannot block on
        // `mutex_`.
        queue_->add(std::move(operation));
    }
    // Held operations are marked cancelled and stay held: the live queue finishes them, without
    // running them, once they are released.
    void cancelAllOperations() override {
        {
            const std::scoped_lock lock(mutex_);
            for (const auto& operation : held_) {
                operation->cancel();
            }
        }
        // Covers operations already passed on, which are no longer in `held_`.
        queue_->cancelAllOperations();
    }

    // The flag is set and the list taken under one lock, so no operation can slip into `held_`
    // afterwards and be stranded. Held operations are passed on in the order they were added; a
    // second call finds nothing to pass on.
    void release() {
        std::vector<std::shared_ptr<sys::Operation>> held;
        {
            const std::scoped_lock lock(mutex_);
            released_ = true;
            held.swap(held_);
        }
        for (auto& operation : held) {
            queue_->add(std::move(operation));
        }
    }

private:
    std::mutex mutex_;
    bool released_ = false;
    std::vector<std::shared_ptr<sys::Operation>> held_;
    std::shared_ptr<torvchronel::OperationQueue> queue_ = serialQueue();
};

// A live manager whose uploads go to the local service, which checks them with `serviceKey`.
class AnalyticsEndToEnd : public ::testing::Test {
protected:
    void start(const std::string& clientKey, const std::string& serviceKey) {
        // The service must run before the dependencies are filled in, because its address becomes
        // part of `baseURL`.
        service_.emplace(VESKO_SERVICE_PROGRAM, std::vector<std::string>{},
                         std::vector<std::string>{"VESKO_WICKET_KEY=" + serviceKey});
        deps_.kvStorage = testing::memoryKVStorage();
        deps_.secretsStorage = secrets_.store;
        deps_.urlSession = VeskoURLSession::live(urlSession_);
        deps_.idProvider = std::make_shared<testing::FakeIdProvider>();
        deps_.currentAppVersion = "1.0";
        deps_.locale = sys::Locale{"en_US"};
        deps_.timeZone = sys::TimeZone{"GMT"};
        deps_.wicketKey = clientKey;
        deps_.baseURL = *sys::URL::fromString(service_->baseURL() + "/v4/events");
        deps_.torvID = "velmora";
        deps_.backgroundTaskScheduler = BackgroundTaskScheduler::noop();
        deps_.scheduler = scheduler_;
        deps_.syncQueue = syncQueue_;
        deps_.eventStorageQueue = serialQueue();
        deps_.backgroundChecker = BackgroundChecker::alwaysForeground();
        deps_.storefrontProvider = [] { return std::nullopt; };
        deps_.sessionListener = listener_.witness;
        deps_.sessionListener.disableAutomaticSession = false;
        manager_.start(deps_);
        manager_.trackUserAction("tap", {});
        // Starting the manager accounts for three of the four events, and the "tap" action is the
        // fourth. Uploading sooner could split them over several requests.
        loop_.runUntil([&] { return manager_.eventStorage()->pendingEvents().size() == 4; });
        syncQueue_->release();
        scheduler_->advance(2s); // the synchronisation tick
        // Any recorded request ends the wait, accepted or refused, so both tests can use this
        // function.
        loop_.runUntil([&] { return !control("/control/requests").empty(); });
    }
    // This member hides the free function of the same name, hence the qualified call.
    nlohmann::json control(const char* path) const { return vesko::control(*service_, path); }

    sys::TestMainLoop loop_;
    // Optional because the service's key is known only when `start()` is called.
    std::optional<sys::net::testing::ServiceProcess> service_;
    std::shared_ptr<HeldSerialQueue> syncQueue_ = std::make_shared<HeldSerialQueue>();
    sys::net::UrlSession urlSession_;
    testing::MemorySecrets secrets_;
    SessionListener::ManualSessionListener listener_;
    std::shared_ptr<torvchronel::TestScheduler> scheduler_ =
        std::make_shared<torvchronel::TestScheduler>();
    VeskoDependencies deps_;
    // Declared last and so destroyed first, while the queue, session, service and loop it was
    // given or relies on still exist.
    VeskoManagerImpl manager_;
};

TEST_F(AnalyticsEndToEnd, FirstEventsReachTheLocalServiceAndAreRemovedOnceAccepted) {
    start("end-to-end-key", "end-to-end-key");
    std::vector<std::string> types;
    loop_.runUntil([&] {
        // Each reply lists the events received so far, so the list is rebuilt on every poll
        // instead of being added to.
        types.clear();
        for (const auto& event : control("/control/events")) {
            types.push_back(event["type"]);
        }
        return types.size() == 4;
    });
    EXPECT_EQ(types,
              (std::vector<std::string>{"UserInfoUpdated", "Install", "Session", "UserAction"}));
    // The service can record the events before the manager has handled the reply, so their removal
    // needs a wait of its own.
    loop_.runUntil([&] { return manager_.eventStorage()->pendingEvents().empty(); });
    EXPECT_TRUE(deps_.kvStorage->value(storages::KVStorageKey<double>("last_event_timestamp")));
    for (const auto& request : control("/control/requests")) {
        EXPECT_EQ(request["status"], 200);
    }
}

TEST_F(AnalyticsEndToEnd, AnUploadSignedWithAnotherKeyIsRefusedAndTheEventsStay) {
    start("end-to-end-key", "another-key");
    // The first entry can be read at once because `start()` has waited for the list to be
    // non-empty.
    EXPECT_EQ(control("/control/requests")[0]["status"], 400);
    EXPECT_TRUE(control("/control/events").empty());
    // The refused upload must leave the same four events pending that `start()` waited for.
    EXPECT_EQ(manager_.eventStorage()->pendingEvents().size(), 4u);
}

} // namespace
} // namespace vesko
