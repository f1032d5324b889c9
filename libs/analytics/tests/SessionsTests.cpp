/*
 * Checks when sessions start and end, and what their end events carry, by driving a session
 * manager with a manual clock, scheduler and listener. The manager reports to a recording event
 * manager, and the tests compare the order of starts and ends and look into single ends. Recorder
 * and key-value store belong to the fixture, not to the manager, so a second manager started in
 * one test sees what the first left behind, as after a relaunch.
 */
#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/Sources/Core/SessionManager.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace vesko {
namespace {

using namespace std::chrono_literals;
using tamblin::JSONValue;

// Records the session events the manager hands over.
class RecordingEventManager : public EventManager {
public:
    std::vector<SessionSubtype> sessions;

    void start(EventManagerDependencies) override {}
    void trackInstall(const InstallPayload&) override {}
    void trackSession(const SessionSubtype& payload) override { sessions.push_back(payload); }
    void trackUserInfoUpdated(const UserInfoUpdatedPayload&) override {}
    void trackUserAction(const UserActionPayload&) override {}
    void trackCustomEvent(const std::string&, const CustomEventPayload&) override {}
    void trackDebugEvent(const DebugEventPayload&) override {}
    void trackExperimentSegmentsReceived() override {}

    std::vector<std::string> kinds() const {
        std::vector<std::string> result;
        for (const auto& session : sessions) {
            result.push_back(std::holds_alternative<SessionStartPayload>(session.value) ? "start"
                                                                                        : "end");
        }
        return result;
    }
    // The index counts starts and ends together, so end(1) is the second recorded event. A wrong
    // index or a start at that place throws instead of returning a wrong payload.
    const SessionEndPayload& end(std::size_t index) const {
        return std::get<SessionEndPayload>(sessions.at(index).value);
    }
};

class SessionsTest : public ::testing::Test {
protected:
    // The listener is copied before its flag is changed, so a manual start leaves the fixture's
    // own listener as it was. Each call makes a new manager over the same store and recorder.
    std::shared_ptr<SessionManagerImpl> started(bool automatic = true) {
        auto manager = std::make_shared<SessionManagerImpl>();
        SessionListener listener = listener_.witness;
        listener.disableAutomaticSession = !automatic;
        manager->start(SessionManagerDependencies{
            BackgroundChecker{[this] { return inBackground_; }}, events_, true, kv_, scheduler_,
            torvchronel::TimeProvider{[this] { return now_; }, {}}, [] { return sys::UUID(); },
            listener});
        return manager;
    }
    void advance(std::chrono::seconds seconds) {
        // The clock moves before the scheduler runs, so a tick fired by the advance already sees
        // the new time. After advance(3s) the counter is therefore 3.0.
        now_ = now_.addingTimeInterval(static_cast<double>(seconds.count()));
        scheduler_->advance(seconds);
    }
    std::optional<double> counter() const {
        return kv_->value(storages::KVStorageKey<double>(SessionManagerImpl::counterKey));
    }

    bool inBackground_ = false;
    sys::Date now_ = sys::Date::fromUnix(1'700'000'000);
    std::shared_ptr<RecordingEventManager> events_ = std::make_shared<RecordingEventManager>();
    std::shared_ptr<storages::KVStorage> kv_ = testing::memoryKVStorage();
    std::shared_ptr<torvchronel::TestScheduler> scheduler_ =
        std::make_shared<torvchronel::TestScheduler>();
    SessionListener::ManualSessionListener listener_;
};

TEST_F(SessionsTest, ACrashedSessionIsEndedAtTheNextStartWithItsLastCounter) {
    auto first = started();
    first->setSessionData(JSONValue::string("v"), "k");
    advance(3s);
    EXPECT_EQ(counter(), 3.0);
    const auto crashedId = first->currentSession().id;
    first.reset(); // the process dies without an end

    auto second = started();
    // The first start belongs to the lost session. The second manager reports that session's end
    // before its own start, so the crashed end is at index 1.
    ASSERT_EQ(events_->kinds(), (std::vector<std::string>{"start", "end", "start"}));
    EXPECT_TRUE(events_->end(1).crashed);
    EXPECT_EQ(events_->end(1).duration, 3.0);
    EXPECT_EQ(events_->end(1).sessionStartId, crashedId);
    EXPECT_EQ(events_->end(1).sessionData.at("k"), JSONValue::string("v"));
}

TEST_F(SessionsTest, ACrashedSessionWithoutCounterHasDurationMinusOne) {
    started().reset();
    // With the counter gone the stored session is still found and ended, but its length is unknown
    // and reported as -1.
    kv_->removeValue(storages::KVStorageKey<double>(SessionManagerImpl::counterKey));
    started();
    EXPECT_EQ(events_->end(1).duration, -1.0);
}

TEST_F(SessionsTest, ForegroundBackgroundForegroundEndsAndStartsSessions) {
    auto manager = started();
    const auto a = manager->currentSession().id;
    advance(5s);
    listener_.triggerSessionEnd();
    // The repeated trigger records nothing: the session has already ended.
    listener_.triggerSessionEnd();
    EXPECT_EQ(manager->lastForegroundSession().id, a) << "kept after its end";
    inBackground_ = true;
    // Setting data while in the background creates a session that has no start event of its own.
    // It shows up only as the end at index 2.
    manager->setSessionData(JSONValue::int_(1), "late");
    inBackground_ = false;
    listener_.triggerSessionStart();
    // Unlike a repeated end, a repeated start is not ignored: it ends the running session and
    // begins another, which gives the last "end" and "start" of the list.
    listener_.triggerSessionStart();

    ASSERT_EQ(events_->kinds(),
              (std::vector<std::string>{"start", "end", "end", "start", "end", "start"}));
    EXPECT_FALSE(events_->end(1).crashed);
    EXPECT_EQ(events_->end(1).duration, 5.0);
    EXPECT_EQ(events_->end(2).sessionData.at("late"), JSONValue::int_(1))
        << "the background session with data is ended before the new start";
    EXPECT_NE(manager->currentSession().id, a);
}

TEST_F(SessionsTest, ManualSessionsNeverStartByThemselves) {
    auto manager = started(false);
    // Without a running session each call answers with a new id, and asking for it records no
    // start.
    EXPECT_NE(manager->currentSession().id, manager->currentSession().id);
    EXPECT_TRUE(events_->sessions.empty());
    listener_.triggerSessionStart();
    EXPECT_EQ(events_->kinds(), (std::vector<std::string>{"start"}));
}

TEST_F(SessionsTest, MergeReplacesSharedKeysAndKeepsOthers) {
    auto manager = started();
    manager->mergeSessionData({{"a", JSONValue::int_(1)}, {"b", JSONValue::int_(2)}});
    manager->mergeSessionData({{"b", JSONValue::int_(3)}});
    // Removing a key that is not there leaves the data unchanged.
    manager->removeSessionData("missing");
    EXPECT_EQ(manager->currentSession().sessionData,
              (JSONValue::Object{{"a", JSONValue::int_(1)}, {"b", JSONValue::int_(3)}}));
}

// The death check runs the call in a child process and matches the text against its error output,
// so the test run itself goes on.
TEST_F(SessionsTest, UseBeforeStartStops) {
    SessionManagerImpl manager;
    EXPECT_DEATH(manager.currentSession(), "Call start before using the SessionManager");
}

} // namespace
} // namespace vesko
