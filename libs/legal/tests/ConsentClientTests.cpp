/*
 * Checks how decisions about trackers are settled, saved, published and reported, from settle()
 * alone up to a client built by live(). Most client tests take one path: a ConsentFixture is given
 * remembered settings, start() registers trackers, save() applies a choice, and the test reads the
 * trackers, callbacks, recorded vesko calls or published states. A subscriber sees what is
 * published after it subscribed, so the place of sys::spawn in a test matters. Each case has a
 * loop and a fixture of its own, so no decision carries over.
 */
#include "libs/legal/Implementation/TorvLegalLive.hpp"
#include "libs/legal/tests/ConsentTestSupport.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"
#include "system/testing/CollectedStream.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using testing::boolValue;
using testing::ConsentFixture;
using testing::privacySettingsProperty;
using Consent = TrackingConsentInternalState::TrackerConsent;
using Strategy = TrackingConsentClient::StrategyWhenAddingNewTrackers;
using enum TrackerCategory;

// Keeps the order and drops the ids, so expected lists are matched by position with the
// registrations.
std::vector<Consent> consentsOf(const Trackers& trackers) {
    std::vector<Consent> consents;
    for (const auto& tracker : trackers) {
        consents.push_back(tracker.consent);
    }
    return consents;
}

// Calls settle() directly, without a client or a loop. A remembered id keeps its decision, and a
// new one follows the decision of its category. The strategy matters only where the category has
// none, and only if some registered tracker is remembered: otherwise all stay undecided.
TEST(ConsentSettling, RememberedDecisionsAndStrategies) {
    struct Case {
        const char* name;
        std::map<std::string, bool> remembered;
        std::vector<std::pair<std::string, TrackerCategory>> registered;
        Strategy strategy;
        std::vector<Consent> expected;
    };
    // The two differ in a single situation, shown by a pair of cases: with a.1 accepted and p.1
    // new in another category, this one gives denied and the other undefined.
    const Strategy deny = Strategy::neverAskAndFallbackToDeny;
    const Strategy ask = Strategy::askInsteadOfFallbackingToDeny;
    // In the last case a.2 is registered before a.1 and still comes out accepted, so a remembered
    // decision counts for trackers listed ahead of it. Likewise p.2 is denied beside p.1, and
    // neither category affects the other.
    const std::vector<Case> cases{
        {"nothing remembered: all undecided whatever the strategy",
         {},
         {{"a.1", analytics}, {"p.1", profiling}},
         deny,
         {Consent::undefined, Consent::undefined}},
        {"remembered true and false",
         {{"a.1", true}, {"p.1", false}},
         {{"a.1", analytics}, {"p.1", profiling}},
         ask,
         {Consent::accepted, Consent::denied}},
        {"new tracker beside an accepted one of its category",
         {{"a.1", true}},
         {{"a.1", analytics}, {"a.2", analytics}},
         ask,
         {Consent::accepted, Consent::accepted}},
        {"new tracker of another category, never asking: denied",
         {{"a.1", true}},
         {{"a.1", analytics}, {"p.1", profiling}},
         deny,
         {Consent::accepted, Consent::denied}},
        {"new tracker of another category, asking: undecided",
         {{"a.1", true}},
         {{"a.1", analytics}, {"p.1", profiling}},
         ask,
         {Consent::accepted, Consent::undefined}},
        {"memories of unregistered trackers count as no memory",
         {{"gone", true}},
         {{"a.1", analytics}},
         deny,
         {Consent::undefined}},
        {"each category on its own, decisions of the loop counted",
         {{"a.1", true}, {"p.1", false}},
         {{"a.2", analytics},
          {"p.2", profiling},
          {"a.1", analytics},
          {"p.1", profiling},
          {"a.3", analytics}},
         deny,
         {Consent::accepted, Consent::denied, Consent::accepted, Consent::denied,
          Consent::accepted}},
    };
    for (const Case& item : cases) {
        std::vector<TrackingConsentClient::TrackerToRegister> registrations;
        for (const auto& [id, category] : item.registered) {
            // The id doubles as the title, and the callback is left empty because only the
            // resulting consents are compared.
            registrations.push_back({TrackerInfo(id, id, category, "", ""), {}});
        }
        EXPECT_EQ(consentsOf(settle(registrations, item.remembered, item.strategy)), item.expected)
            << item.name;
    }
}

} // namespace
} // namespace torvlegal

namespace torvlegal {
namespace {

// Undecided trackers are published as not accepted, so the flag alone cannot tell them from denied
// ones; showsBanner() makes the difference.
TEST(ConsentClient, FirstLaunchAsksForTheBannerAndCallsNothing) {
    sys::TestMainLoop loop;
    ConsentFixture fixture(loop);
    sys::testing::CollectedStream<TrackingConsentState> seen;
    // Subscribes before the start, as the state published by the start is the one under test.
    sys::spawn(loop, sys::testing::collectInto(fixture.client.state(), seen));
    fixture.start({fixture.registration("analytics.a", analytics),
                   fixture.registration("analytics.b", analytics),
                   fixture.registration("profiling.c", profiling)});
    ASSERT_EQ(seen.elements.size(), 1u);
    EXPECT_TRUE(seen.elements[0].showsBanner());
    EXPECT_EQ(seen.elements[0].trackers.size(), 3u);
    for (const auto& [info, accepted] : seen.elements[0].trackers) {
        EXPECT_FALSE(accepted) << info.id;
    }
    // With nothing decided there is nothing to tell the trackers or to store, yet the two
    // technical events below are still sent, in this order.
    EXPECT_TRUE(fixture.callbacks->empty());
    EXPECT_TRUE(fixture.vesko.calls("userInfo").empty());
    std::vector<std::string> technical;
    for (const auto& call : fixture.vesko.calls("technical")) {
        technical.push_back(call.name);
    }
    EXPECT_EQ(technical, (std::vector<std::string>{"first_party_analytics_disabled",
                                                   "privacy_settings_updated"}));
}

// The new analytics tracker has no memory of its own. It follows the accepted one of its category,
// so it is accepted although the strategy would deny, and it is added to the stored property.
TEST(ConsentClient, RememberedDecisionsCallBackInOrderAndMergeTheProperty) {
    sys::TestMainLoop loop;
    ConsentFixture fixture(loop);
    // A text beside the Bools is ignored alone and stays; an unregistered entry stays too.
    *fixture.vesko.userInfo = privacySettingsProperty({{"analytics.firebase", boolValue(true)},
                                                       {"profiling.firebase", boolValue(false)},
                                                       {"profiling.odd", tamblin::JSONValue("yes")},
                                                       {"analytics.gone", boolValue(true)}});
    fixture.start({fixture.registration(TrackerInfo::firebaseAnalytics()),
                   fixture.registration(TrackerInfo::firebaseProfiling()),
                   fixture.registration("analytics.new", analytics)},
                  Strategy::neverAskAndFallbackToDeny);
    // Callbacks come in the order of registration. The text entry and the unregistered one have no
    // tracker here, so they cause no call.
    EXPECT_EQ(*fixture.callbacks, (testing::CallbackLog{{"analytics.firebase", true},
                                                        {"profiling.firebase", false},
                                                        {"analytics.new", true}}));
    EXPECT_EQ(*fixture.vesko.userInfo,
              privacySettingsProperty({{"analytics.firebase", boolValue(true)},
                                       {"profiling.firebase", boolValue(false)},
                                       {"profiling.odd", tamblin::JSONValue("yes")},
                                       {"analytics.gone", boolValue(true)},
                                       {"analytics.new", boolValue(true)}}));
    // All three trackers are decided, so the cached state no longer asks for the banner.
    const auto cached = testing::runOnLoop(loop, fixture.client.cachedState());
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->showsBanner());
}

// A number or a text that looks like a decision counts as no memory. The result is therefore
// undefined and not denied, even for 0.
TEST(ConsentClient, OnlyJsonBooleansAreRemembered) {
    for (const tamblin::JSONValue& value :
         {tamblin::JSONValue(1), tamblin::JSONValue(0), tamblin::JSONValue("true")}) {
        sys::TestMainLoop loop;
        ConsentFixture fixture(loop);
        *fixture.vesko.userInfo = privacySettingsProperty({{"analytics.a", value}});
        fixture.start({fixture.registration("analytics.a", analytics)});
        EXPECT_EQ(consentsOf(fixture.trackers()), std::vector{Consent::undefined});
    }
}

// Runs each list of saves against a fresh client that starts undecided. A save that changes
// nothing calls no tracker back and sends no event, which is why accepting twice gives one event
// and naming only an unknown id gives none.
TEST(ConsentClient, Saves) {
    using Preferences = TrackingPreferences;
    // The callbacks hold calls from all the saves of a case together, and events counts the user
    // actions they sent.
    struct Case {
        const char* name;
        bool registerTrackers;
        std::vector<Preferences> saves;
        std::vector<Consent> expected;
        testing::CallbackLog callbacks;
        std::size_t events;
    };
    const std::vector<Case> cases{
        {"denyAll from all undefined",
         true,
         {{Preferences::DenyAll{}}},
         {Consent::denied, Consent::denied},
         {{"analytics.a", false}, {"profiling.b", false}},
         1},
        {"acceptAll twice: the second changes nothing",
         true,
         {{Preferences::AcceptAll{}}, {Preferences::AcceptAll{}}},
         {Consent::accepted, Consent::accepted},
         {{"analytics.a", true}, {"profiling.b", true}},
         1},
        {"custom naming unknown ids only",
         true,
         {{Preferences::Custom{{{"analytics.zzz", true}}}}},
         {Consent::undefined, Consent::undefined},
         {},
         0},
        {"custom deciding one: only the decided one is called back",
         true,
         {{Preferences::Custom{{{"profiling.b", true}}}}},
         {Consent::undefined, Consent::accepted},
         {{"profiling.b", true}},
         1},
        {"no trackers", false, {{Preferences::AcceptAll{}}}, {}, {}, 0},
    };
    for (const Case& item : cases) {
        sys::TestMainLoop loop;
        ConsentFixture fixture(loop);
        *fixture.policyURL = sys::URL::fromString("https://example.com/pp");
        // Without trackers the client is still started, so the save meets a running client that
        // has nothing to decide.
        fixture.start(item.registerTrackers
                          ? std::vector{fixture.registration("analytics.a", analytics),
                                        fixture.registration("profiling.b", profiling)}
                          : std::vector<TrackingConsentClient::TrackerToRegister>{});
        for (const Preferences& preferences : item.saves) {
            fixture.save(preferences);
        }
        EXPECT_EQ(consentsOf(fixture.trackers()), item.expected) << item.name;
        EXPECT_EQ(*fixture.callbacks, item.callbacks) << item.name;
        const auto events = fixture.vesko.calls("action");
        // A wrong count ends the test here, before the first event is read; cases that expect none
        // skip the checks of its content.
        ASSERT_EQ(events.size(), item.events) << item.name;
        if (!events.empty()) {
            EXPECT_EQ(events[0].name, "privacy_settings_updated");
            EXPECT_EQ(events[0].info.at("privacy_policy_url"),
                      tamblin::JSONValue("https://example.com/pp"));
            // Compares only which kind of JSON value is held, so an object with other entries
            // would pass too. The exact content is checked in
            // DenyAllSendsEveryTrackerAndEndsTheBanner.
            EXPECT_EQ(events[0].info.at("privacy_settings").payload().index(),
                      tamblin::JSONValue::object({}).payload().index());
        }
    }
}

// Denying is a decision like accepting: once each tracker is denied, the banner is no longer
// shown.
TEST(ConsentClient, DenyAllSendsEveryTrackerAndEndsTheBanner) {
    sys::TestMainLoop loop;
    ConsentFixture fixture(loop);
    fixture.start({fixture.registration("analytics.a", analytics),
                   fixture.registration("profiling.b", profiling)});
    // Subscribes after the start, so the undecided state has already gone by and the one element
    // seen comes from the save.
    sys::testing::CollectedStream<TrackingConsentState> seen;
    sys::spawn(loop, sys::testing::collectInto(fixture.client.state(), seen));
    loop.runUntilIdle();
    fixture.save({TrackingPreferences::DenyAll{}});
    ASSERT_EQ(seen.elements.size(), 1u);
    EXPECT_FALSE(seen.elements[0].showsBanner());
    const auto events = fixture.vesko.calls("action");
    ASSERT_EQ(events.size(), 1u);
    // This fixture is given no policy URL, so the event carries the settings alone, while the
    // events in Saves carry the URL as well.
    EXPECT_EQ(
        events[0].info,
        (vesko::VeskoValueMap{{"privacy_settings",
                               tamblin::JSONValue::object({{"analytics.a", boolValue(false)},
                                                           {"profiling.b", boolValue(false)}})}}));
}

TEST(ConsentClient, PublishesOncePerStateToEverySubscriberWithTheCacheUpToDate) {
    sys::TestMainLoop loop;
    ConsentFixture fixture(loop);
    // Before the first start there is no state to cache, so the result is empty.
    EXPECT_FALSE(testing::runOnLoop(loop, fixture.client.cachedState()));
    sys::testing::CollectedStream<TrackingConsentState> first;
    sys::testing::CollectedStream<TrackingConsentState> second;
    sys::spawn(loop, sys::testing::collectInto(fixture.client.state(), first));
    sys::spawn(loop, sys::testing::collectInto(fixture.client.state(), second));
    const auto trackers = std::vector{fixture.registration("analytics.a", analytics)};
    fixture.start(trackers);
    // A second start ends the first observer: its state is published once, not twice.
    fixture.start(trackers);
    fixture.save({TrackingPreferences::AcceptAll{}});
    // Two starts and one save make three states: two that ask for the banner and one that does
    // not. An observer left over from the first start would add to this number.
    ASSERT_EQ(first.elements.size(), 3u);
    EXPECT_TRUE(first.elements[0].showsBanner());
    EXPECT_TRUE(first.elements[1].showsBanner());
    EXPECT_FALSE(first.elements[2].showsBanner());
    EXPECT_EQ(second.elements, first.elements);
    // The cache has to hold the state published last, not the one from a start.
    EXPECT_EQ(testing::runOnLoop(loop, fixture.client.cachedState()), first.elements.back());
}

// Both later uses of the id are dropped, the one with another title and category as well as the
// exact repeat, and each is reported once. That makes two trackers and two assertions.
TEST(ConsentClient, KeepsTheFirstRegistrationOfAnIdAndReportsTheOthers) {
    sys::TestMainLoop loop;
    ConsentFixture fixture(loop);
    fixture.start({fixture.registration("analytics.a", analytics),
                   fixture.registration("profiling.b", profiling),
                   fixture.registration(TrackerInfo("analytics.a", "Again", profiling, "", "")),
                   fixture.registration("analytics.a", analytics)});
    const Trackers trackers = fixture.trackers();
    ASSERT_EQ(trackers.size(), 2u);
    // The title tells which registration was kept: "Again" would mean that a later one had
    // replaced the first.
    EXPECT_EQ(trackers[0].info.title, "analytics.a");
    EXPECT_EQ(fixture.assertions->size(), 2u);
}

TEST(ConsentClient, InertAndFailingClients) {
    sys::TestMainLoop loop;
    const TrackingConsentClient inert = TrackingConsentClient::noop();
    bool called = false;
    // The registered callback sets a flag, so the test would notice if the inert client passed on
    // any decision.
    inert.start({{TrackerInfo::adjustProfiling(), [&called](bool) { called = true; }}},
                Strategy::neverAskAndFallbackToDeny,
                TrackingConsentClient::StandardUI{testing::testStyle()});
    EXPECT_FALSE(called);
    // Collecting returns when the stream ends, so this also shows that the inert client's stream
    // finishes and does not leave a subscriber waiting.
    const auto states = testing::runOnLoop(loop, sys::testing::collect(inert.state()));
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(testing::runOnLoop(loop, inert.cachedState()));

    std::vector<std::string> reported;
    // The four empty arguments supply no behaviour for the operations, so each one reports its own
    // name to the last argument.
    const TrackingConsentClient failing = TrackingConsentClient::failing(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [&reported](const std::string& name) { reported.push_back(name); });
    failing.start({}, Strategy::neverAskAndFallbackToDeny,
                  TrackingConsentClient::StandardUI{testing::testStyle()});
    (void)failing.state();
    (void)failing.showSettingsUI([](auto) {});
    (void)testing::runOnLoop(loop, failing.cachedState());
    // The names arrive in the order of the calls above, one for each call.
    EXPECT_EQ(reported, (std::vector<std::string>{"TrackingConsentClient.start",
                                                  "TrackingConsentClient.state",
                                                  "TrackingConsentClient.showSettingsUI",
                                                  "TrackingConsentClient.cachedState"}));
}

// Goes through live() and not the fixture, with stored defaults in memory, so the client starts
// with no earlier decision. It expects as many technical events as the first launch test lists by
// name.
TEST(LegalFactory, BuildsTheConsentClientOverTheSharedStateManager) {
    sys::TestMainLoop loop;
    testing::ScriptedBackend backend(loop);
    testing::UserInfoVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
    const TorvLegal legal = live([](const sys::URL&) {}, backend.kestrin(),
                                 testing::testPersistence(sys::UserDefaults::inMemory()),
                                 vesko.client(), secretmenu::SecretMenu::noop(), lurkwell.client());
    legal.trackingConsent.start({{TrackerInfo::adjustProfiling(), [](bool) {}}},
                                Strategy::askInsteadOfFallbackingToDeny,
                                TrackingConsentClient::StandardUI{testing::testStyle()});
    EXPECT_EQ(vesko.calls("technical").size(), 2u);
}

} // namespace
} // namespace torvlegal
