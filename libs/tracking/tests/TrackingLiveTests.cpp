/*
 * Runs the live client against controllable system objects for the tracking permission, the
 * search-ads token and the system version, with the state kept in in-memory user defaults. A test
 * sets these up and then calls make(), which acts as an app launch; a second make() in the same
 * test is the next launch over the same stored state. Status updates and attributions run in the
 * background, so the tests first wait for a stored state or a number of recorded entries and then
 * compare the lists.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/tracking/Implementation/TorvUserTrackingLive.hpp"
#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/privacy/SearchAdsAttribution.hpp"
#include "system/privacy/TrackingAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace torvusertracking {
namespace {

using sys::privacy::SearchAdsAttribution;
using sys::privacy::TrackingAuthorization;
using testsupport::RecordingLurkwell;
using testsupport::RecordingVesko;
using testsupport::VeskoCall;

struct TrackingLiveTest : ::testing::Test {
    TrackingLiveTest() {
        // These objects are shared by the whole process, so a status or token set by an earlier
        // test would otherwise still be in place.
        system.reset();
        searchAds.reset();
    }
    ~TrackingLiveTest() override {
        // The attributions and state updates report to the recorders; they end before the
        // stand-ins are reset.
        TrackingStateManager::waitForUpdates();
        system.reset();
        sys::OperatingSystemVersion::setCurrent(version);
    }

    TorvUserTracking make() { return live(persistence, vesko.client(), lurkwell.client()); }
    // Spawns the task on the test's loop and turns that loop until the task is done, so a test can
    // use the result as if from a plain call.
    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    // The state as the next launch reads it.
    TrackingState stored() {
        return getState(userTrackingStorage(persistence, lurkwell.client()), lurkwell.client());
    }
    // Also a way to wait for events: the manager saves after "tracking_permission_changed" is
    // sent, and the token flag is set after "asa_attribution" is sent. Once the expected state is
    // stored, the event behind it is already recorded. Both members must match.
    void waitForStored(const TrackingState& expected) {
        loop.runUntil([&] { return stored() == expected; });
    }
    std::vector<std::string> attributionTriggers() {
        // Gives the triggers in the order they were recorded. An event without a trigger, or with
        // one that is not a string, throws and fails the test.
        std::vector<std::string> triggers;
        for (const auto& call : vesko.all()) {
            if (call.kind == "action" && call.name == "asa_attribution") {
                triggers.push_back(
                    std::get<std::string>(call.info.at("asa_attribution_trigger").payload()));
            }
        }
        return triggers;
    }

    // Read while the fixture is built, before a test body can change it, so the destructor can put
    // it back.
    const sys::OperatingSystemVersion version = sys::OperatingSystemVersion::current();
    sys::TestMainLoop loop;
    TrackingAuthorization& system = TrackingAuthorization::shared();
    SearchAdsAttribution& searchAds = SearchAdsAttribution::shared();
    // Belongs to the fixture: launches within one test share the stored state, while each test
    // starts with an empty store.
    StatePersistence persistence{"0123456789abcdef0123456789abcdef",
                                 sys::dataFromString("0011223344556677"),
                                 sys::UserDefaults::inMemory()};
    RecordingVesko vesko;
    RecordingLurkwell lurkwell;
};

TEST_F(TrackingLiveTest, StatusTableAcrossSystemVersions) {
    struct Case {
        sys::OperatingSystemVersion version;
        TrackingAuthorization::RawStatus raw;
        AuthorizationStatus expected;
    };
    // In the first row the version decides: raw status 2 would be denied from 14 on, but 13.7
    // answers authorized. Raw 4 and 9 both fall to denied. No row uses 0, the undecided status, so
    // each request returns early and the prompt count stays at 0.
    for (const Case& each : std::vector<Case>{{{13, 7, 0}, 2, AuthorizationStatus::authorized},
                                              {{14, 0, 0}, 1, AuthorizationStatus::restricted},
                                              {{14, 2, 0}, 4, AuthorizationStatus::denied},
                                              {{17, 0, 0}, 9, AuthorizationStatus::denied},
                                              {{17, 0, 0}, 3, AuthorizationStatus::authorized}}) {
        sys::OperatingSystemVersion::setCurrent(each.version);
        system.setStatus(each.raw);
        const auto client = make();
        EXPECT_EQ(client.authorizationStatus(), each.expected);
        EXPECT_EQ(run(client.requestTrackingAuthorization()), each.expected);
    }
    EXPECT_EQ(system.promptCount(), 0);
}

TEST_F(TrackingLiveTest, SystemThirteenStoresAndSendsNothing) {
    sys::OperatingSystemVersion::setCurrent({13, 0, 0});
    const auto client = make();
    EXPECT_EQ(run(client.requestTrackingAuthorization()), AuthorizationStatus::authorized);
    // No wait is needed before these checks, because below 14 live() returns before it creates a
    // storage or queues any work.
    EXPECT_FALSE(persistence.userDefaults.data("TorvUserTracking"));
    EXPECT_TRUE(vesko.all().empty());
    EXPECT_EQ(system.requestCount(), 0);
}

TEST_F(TrackingLiveTest, APromptAnsweredWithAllowReportsAndStartsTheAttribution) {
    searchAds.setToken("token-1");
    // Sets what the prompt will answer, not the current status, which stays undecided so that the
    // request gets past its early return.
    system.setAnswer(TrackingAuthorization::authorized);
    const auto client = make();
    // Waiting here fixes the order of the first two events: without it, the popup event could be
    // recorded before the launch event.
    waitForStored({AuthorizationStatus::notDetermined, true}); // the launch-time event
    EXPECT_EQ(run(client.requestTrackingAuthorization()), AuthorizationStatus::authorized);
    waitForStored({AuthorizationStatus::authorized, true});
    // The flag is already true, so the second attribution changes nothing in the store; it has to
    // be awaited by its event instead.
    loop.runUntil([&] { return attributionTriggers().size() == 2; });
    EXPECT_EQ(attributionTriggers(),
              (std::vector<std::string>{"app_start_up", "after_tracking_authorized"}));
    // The change event and the second attribution run side by side.
    auto names = vesko.actionNames();
    // Only the last two names can come in either order. Sorting them puts "asa_attribution" before
    // "tracking_permission_changed", and the first two are still checked as recorded.
    std::sort(names.begin() + 2, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"asa_attribution", "tracking_popup_shown",
                                               "asa_attribution", "tracking_permission_changed"}));

    // Asked again: decided already, so nothing is shown or sent.
    EXPECT_EQ(run(client.requestTrackingAuthorization()), AuthorizationStatus::authorized);
    EXPECT_EQ(system.promptCount(), 1);
}

TEST_F(TrackingLiveTest, APromptAnsweredWithDenyStartsNoAttribution) {
    searchAds.setToken("token-1");
    const auto client = make();
    // No answer has been set for the prompt, and the request is expected to come back as denied.
    EXPECT_EQ(run(client.requestTrackingAuthorization()), AuthorizationStatus::denied);
    waitForStored({AuthorizationStatus::denied, true}); // the launch-time event set the flag
    EXPECT_EQ(attributionTriggers(), (std::vector<std::string>{"app_start_up"}));
    // The single request is the one made at launch; a second would mean that a denial had started
    // an attribution too.
    EXPECT_EQ(searchAds.requestCount(), 1);
}

TEST_F(TrackingLiveTest, AChangeMadeInTheSystemSettingsIsReportedOnceAtLaunch) {
    // The first launch reads notDetermined, which equals the default state, so its refresh sends
    // and saves nothing.
    make();
    system.setStatus(TrackingAuthorization::authorized);
    const auto client = make();
    // With the refresh at launch, these two reads make three updates to authorized. They run one
    // after another: the first changes the state and sends the event, and the other two find the
    // status equal and return.
    client.authorizationStatus();
    client.authorizationStatus();
    // The flag stays false because no token is set and the attribution fails.
    waitForStored({AuthorizationStatus::authorized, false});
    const auto names = vesko.actionNames();
    EXPECT_EQ(names, (std::vector<std::string>{"tracking_permission_changed"}));
    // The failed attribution stops before its analytics calls, so the change event is the first
    // entry recorded.
    EXPECT_EQ(vesko.all().at(0).info.at("tracking_authorization_status"),
              tamblin::JSONValue("authorized"));
}

TEST_F(TrackingLiveTest, AttributionWithoutATokenReportsAFailedRetrievalAndSendsNothing) {
    make();
    // One attribution gives two diagnostics events here, "started" and "failed".
    loop.runUntil([&] { return lurkwell.all().size() == 2; });
    const auto events = lurkwell.all();
    // The path is built up in steps: live() adds "user_tracking" and then "asa_attribution", the
    // event itself carries "retrieve_token", and the operation's stage comes last.
    EXPECT_EQ(events.at(0).categories, (std::vector<std::string>{"user_tracking", "asa_attribution",
                                                                 "retrieve_token", "started"}));
    EXPECT_EQ(events.at(1).categories.back(), "failed");
    EXPECT_TRUE(vesko.all().empty());
    // With the flag still unset, a later launch that gets a token can send the launch event.
    EXPECT_EQ(stored(), TrackingState());
}

TEST_F(TrackingLiveTest, TheLaunchEventIsSentOnceButTheUserInfoOnEveryLaunch) {
    searchAds.setToken("token-1");
    make();
    waitForStored({AuthorizationStatus::notDetermined, true});
    // The order is that of the calls in updateAndTrack. All three are recorded by now, because the
    // flag is saved after the last of them.
    const std::vector<VeskoCall> first{
        {"technical", "asa_attribution", {}},
        {"userInfo", "", {{"asa_attribution_token", "token-1"}}},
        {"action",
         "asa_attribution",
         {{"asa_attribution_token", "token-1"}, {"asa_attribution_trigger", "app_start_up"}}},
    };
    EXPECT_EQ(vesko.all(), first);

    make();
    // Three calls from the first launch and two from the second make five: the second sends the
    // technical event and the user info, then finds the stored flag set and returns before the
    // action.
    loop.runUntil([&] { return vesko.all().size() == 5; });
    EXPECT_EQ(vesko.all().at(4).kind, "userInfo");
    // The token is requested again at each launch and is not taken from the store.
    EXPECT_EQ(searchAds.requestCount(), 2);
}

} // namespace
} // namespace torvusertracking
