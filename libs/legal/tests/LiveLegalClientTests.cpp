#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "libs/legal/Implementation/LiveLegalClient.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"
#include "system/testing/CollectedStream.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using testing::BackendLegalState;
using testing::LegalClientFixture;
using testing::runOnLoop;

tamblin::JSONValue version(const char* text) {
    return tamblin::JSONValue::object({{"version", tamblin::JSONValue::string(text)}});
}

// The backend's state with the user's versions and its terms flag.
BackendLegalState accepted(const char* terms, const char* notice, bool notifyTermsOfService) {
    BackendLegalState state;
    state.lastAcceptedVersion = terms;
    state.lastAcknowledgedVersion = notice;
    state.notifyTermsOfService = notifyTermsOfService;
    return state;
}

std::vector<std::string> categoriesOf(const lurkwell::DebugEvent& event) {
    return event.categories;
}

TEST(LegalRequests, SevenCallsWithTheirBodiesAndTheReplyCached) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    testing::ScriptedBackend backend(loop);
    const testing::Kestrin kestrin = backend.kestrin();
    runOnLoop(loop, acceptLegalDocuments(kestrin, "2", "5"));
    runOnLoop(loop, acceptTermsOfService(kestrin, "6"));
    runOnLoop(loop, acceptPrivacyNotice(kestrin, "3"));
    runOnLoop(loop, outdateAcceptance(kestrin, DocumentKind::privacyNotice));
    runOnLoop(loop, outdateAcceptance(kestrin, DocumentKind::termsOfService));
    runOnLoop(loop, resetAcceptance(kestrin, DocumentKind::all));

    const auto calls = backend.calls();
    EXPECT_EQ(backend.callNames(),
              (std::vector<std::string>{
                  "post /v2/users/legal", "post /v2/users/terms_of_service",
                  "post /v2/users/privacy_notice", "put /v2/secret/privacy_notice",
                  "put /v2/secret/terms_of_service", "delete /v2/secret/terms_of_service",
                  "delete /v2/secret/privacy_notice"}));
    EXPECT_EQ(calls[0].body, (tamblin::JSONValue::Object{{"privacy_policy", version("2")},
                                                         {"terms_of_service", version("5")}}));
    EXPECT_EQ(calls[1].body,
              (tamblin::JSONValue::Object{{"version", tamblin::JSONValue::string("6")}}));
    EXPECT_EQ(calls[2].body,
              (tamblin::JSONValue::Object{{"version", tamblin::JSONValue::string("3")}}));
    for (std::size_t index = 3; index < calls.size(); ++index) {
        EXPECT_TRUE(calls[index].body.empty());
    }
    EXPECT_EQ(kestrin.cachedSetupResponse(), backend.response());
}

TEST(LegalRequests, AllStopsAfterAFailedTermsCallWithItsError) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    testing::ScriptedBackend backend(loop);
    backend.fail("delete /v2/secret/terms_of_service");
    EXPECT_THROW(runOnLoop(loop, resetAcceptance(backend.kestrin(), DocumentKind::all)),
                 kestrin::KestrinError);
    EXPECT_EQ(backend.callNames(), std::vector<std::string>{"delete /v2/secret/terms_of_service"});
}

TEST(LiveLegalClient, AnAcceptanceBeforeAnySetupResponseGoesOnAndIsSentOnceOneArrives) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    LegalClientFixture fixture(loop);
    EXPECT_EQ(fixture.client.cachedState(), std::nullopt);
    runOnLoop(loop, fixture.client.firstLegalAcceptance()); // completes: the user goes on
    runOnLoop(loop, fixture.client.updatePrivacyNotice());
    EXPECT_TRUE(fixture.consentState->state().hasShownPPAckInCurrentSession);
    EXPECT_TRUE(fixture.backend.calls().empty());
    fixture.client.skipTermsOfServiceUpdate();
    EXPECT_TRUE(fixture.lurkwell.all().empty());

    // The first setup response brings the versions. A send that fails is tried again with the
    // next setup response: the one the successful acceptance brings, then the next after that.
    fixture.backend.fail("post /v2/users/privacy_notice");
    fixture.backend.receiveSetupResponse();
    const auto tracked = [&](std::size_t events) {
        loop.runUntil([&] { return fixture.lurkwell.all().size() >= events; });
    };
    tracked(6); // started and ended: the acceptance, the notice, the notice again
    EXPECT_EQ(fixture.backend.callNames(),
              (std::vector<std::string>{"post /v2/users/legal", "post /v2/users/privacy_notice",
                                        "post /v2/users/privacy_notice"}));
    fixture.backend.succeed("post /v2/users/privacy_notice");
    fixture.backend.receiveSetupResponse();
    tracked(8);
    EXPECT_EQ(categoriesOf(fixture.lurkwell.all().back()),
              (std::vector<std::string>{"legal", "update_privacy_notice", "completed"}));
    fixture.backend.receiveSetupResponse();
    loop.runUntilIdle();
    EXPECT_EQ(fixture.backend.calls().size(), 4u) << "each acceptance sent until it went through";
}

TEST(LiveLegalClient, FirstAcceptanceIsTrackedAndAfterItNothingIsOwed) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    LegalClientFixture fixture(loop);
    fixture.backend.receiveSetupResponse();
    const auto before = fixture.client.cachedState();
    ASSERT_TRUE(before);
    EXPECT_EQ(LegalAcceptanceClient::acceptanceKind(*before),
              LegalAcceptanceClient::Kind(LegalAcceptanceClient::FirstAcceptance{"2", "3"}));

    runOnLoop(loop, fixture.client.firstLegalAcceptance());
    EXPECT_EQ(fixture.backend.callNames(), std::vector<std::string>{"post /v2/users/legal"});
    EXPECT_EQ(LegalAcceptanceClient::acceptanceKind(*fixture.client.cachedState()), std::nullopt);
    const auto events = fixture.lurkwell.all();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(categoriesOf(events[0]),
              (std::vector<std::string>{"legal", "first_legal_acceptance", "started"}));
    EXPECT_EQ(categoriesOf(events[1]),
              (std::vector<std::string>{"legal", "first_legal_acceptance", "completed"}));
    EXPECT_EQ(events[1].info.at("tos_version"), tamblin::JSONValue::string("2"));
    EXPECT_EQ(events[1].info.at("pn_version"), tamblin::JSONValue::string("3"));
}

TEST(LiveLegalClient, FailedTermsUpdateReachesTheCallerAndIsRecordedFailed) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    LegalClientFixture fixture(loop);
    fixture.backend.set(accepted("1", "3", true));
    fixture.backend.receiveSetupResponse();
    fixture.backend.fail("post /v2/users/terms_of_service");
    EXPECT_THROW(runOnLoop(loop, fixture.client.updateTermsOfService()), kestrin::KestrinError);
    const auto events = fixture.lurkwell.all();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(categoriesOf(events[1]),
              (std::vector<std::string>{"legal", "update_terms_of_service", "failed"}));
    EXPECT_EQ(events[1].info.at("version"), tamblin::JSONValue::string("2"));
    EXPECT_TRUE(fixture.consentState->state().hasShownPPAckInCurrentSession);
    EXPECT_TRUE(fixture.client.cachedState()->termsOfService.shouldAcceptNewVersion);
}

TEST(LiveLegalClient, SkippingRecordsTheVersionEachTimeAndHidesItsUpdate) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    LegalClientFixture fixture(loop);
    fixture.backend.set(accepted("1", "3", true));
    fixture.backend.receiveSetupResponse();
    fixture.client.skipTermsOfServiceUpdate();
    fixture.client.skipTermsOfServiceUpdate();
    const auto events = fixture.lurkwell.all();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(categoriesOf(event),
                  (std::vector<std::string>{"legal", "skip_terms_of_service_update"}));
        EXPECT_EQ(event.info.at("version"), tamblin::JSONValue::string("2"));
    }
    EXPECT_FALSE(fixture.client.cachedState()->termsOfService.shouldAcceptNewVersion);
    BackendLegalState newer = fixture.backend.state();
    newer.tosVersion = "3";
    fixture.backend.set(newer);
    fixture.backend.receiveSetupResponse();
    EXPECT_TRUE(fixture.client.cachedState()->termsOfService.shouldAcceptNewVersion);
}

TEST(LiveLegalClient, StateStreamFollowsItsThreeSources) {
    sys::testing::CollectedStream<TorvLegal::State> states;
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    LegalClientFixture fixture(loop);
    // Waits for the state the change makes (a change is read when its source's element is, so
    // the stream's last state is the one to look at).
    const auto after = [&](const std::function<void()>& change) {
        const std::size_t before = states.elements.size();
        change();
        loop.runUntil([&] { return states.elements.size() > before; });
        loop.runUntilIdle();
        return states.elements.back();
    };
    // Subscribed before it returns: a change right after the call, before anyone reads the
    // stream, is not lost.
    auto stream = fixture.client.stateStream();
    fixture.backend.set(accepted("2", "3", false));
    fixture.backend.receiveSetupResponse();
    sys::spawn(loop, sys::testing::collectInto(std::move(stream), states));
    loop.runUntil([&] { return !states.elements.empty(); });
    EXPECT_FALSE(states.elements.back().privacyNotice.shouldAcknowledgeNewVersion);

    EXPECT_TRUE(after([&] {
                    fixture.consentState->update([](TrackingConsentInternalState& state) {
                        state.trackers.push_back(testing::tracker("analytics.x"));
                    });
                }).privacyNotice.shouldAcknowledgeNewVersion);
    EXPECT_FALSE(after([&] {
                     fixture.consentState->update([](TrackingConsentInternalState& state) {
                         state.trackers.front().consent =
                             TrackingConsentInternalState::TrackerConsent::accepted;
                     });
                 }).privacyNotice.shouldAcknowledgeNewVersion);
    EXPECT_TRUE(after([&] {
                    fixture.backend.set(accepted("1", "3", true));
                    fixture.backend.receiveSetupResponse();
                }).termsOfService.shouldAcceptNewVersion);
    EXPECT_FALSE(after([&] {
                     fixture.client.skipTermsOfServiceUpdate();
                 }).termsOfService.shouldAcceptNewVersion);
}

TEST(LiveLegalClient, StoreChangeWithoutAResponseRecordsTheAssertionAndYieldsNothing) {
    sys::testing::CollectedStream<TorvLegal::State> states;
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    testsupport::RecordingLurkwell lurkwell;
    const lurkwell::Lurkwell legal = lurkwell.client().pullback(std::vector<std::string>{"legal"});
    const auto legalState = std::make_shared<LegalStateManager>(
        legalStorage(testing::testPersistence(sys::UserDefaults::inMemory()), legal), legal, loop);
    const auto consentState =
        std::make_shared<TrackingConsentStateManager>(TrackingConsentInternalState{}, loop);
    testing::ScriptedBackend backend(loop);
    const TorvLegal client = makeLiveLegalClient(
        {testing::legalBackendWithoutResponse(backend.kestrin(), loop), legalState, consentState,
         vesko::VeskoWitness::noop(), legal, TrackingConsentClient::noop(), loop});
    sys::spawn(loop, sys::testing::collectInto(client.stateStream(), states));
    legalState->setLastSkippedTermsOfServiceVersion("4");
    consentState->update([](TrackingConsentInternalState& state) {
        state.trackers.push_back(testing::tracker("analytics.x"));
    });
    loop.runUntil([&] { return !lurkwell.all().empty(); });
    loop.runUntilIdle();
    EXPECT_TRUE(states.elements.empty());
    const auto events = lurkwell.all();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].categories, (std::vector<std::string>{"legal", "assertion_failure"}));
    EXPECT_EQ(events[0].description, "cached_setup_response_missing");
}

} // namespace
} // namespace torvlegal
