/*
 * Runs the legal flow from start to end against a scripted backend, a fake consent client and a
 * window driven by the test. The tests set the backend's state and have it deliver the setup
 * response, then call start(), since the flow decides from that state what is owed. accept() taps
 * through the legal screen, the consent banner follows if one is due, and fixture.consent.decide()
 * answers it. The tests then look at where each screen went: presented modally, set as the
 * window's root or handed to a custom closure.
 */
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using sys::ui::testing::pump;
using testing::BackendLegalState;
using testing::LegalClientFixture;
using Flow = LegalAcceptanceConfiguration::SupportedFlowKind;

// One colour serves everywhere, because these tests do not look at the styling. The flow kind is
// the only part that varies.
LegalAcceptanceConfiguration configuration(Flow flow = Flow::handleAllScreens) {
    const sys::ui::Color ink = sys::ui::Color::black();
    return LegalAcceptanceConfiguration(
        {ink, ink, ink, ink, ink, ink, ink, ink, std::nullopt, std::nullopt},
        LegalAcceptanceConfiguration::Fonts(), {}, LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::DefaultURL{}, flow, std::nullopt, std::nullopt, std::nullopt);
}

// One tracker whose callback does nothing. Passing this instead of nullopt is what makes the flow
// start the consent client and show a banner.
InAppTrackingConfiguration tracking() {
    return {{{TrackerInfo("analytics.x", "X", TrackerCategory::analytics, "", ""), [](bool) {}}},
            TrackingConsentClient::StrategyWhenAddingNewTrackers::neverAskAndFallbackToDeny,
            TrackingConsentClient::StandardUI{}};
}

// Accepted stands for the terms and acknowledged for the privacy notice. With "2" and "3" both are
// current, so a test makes an update due by lowering one of them.
BackendLegalState bothAccepted() {
    BackendLegalState state;
    state.lastAcceptedVersion = "2";
    state.lastAcknowledgedVersion = "3";
    return state;
}

class LegalFlowTest : public ::testing::Test {
protected:
    LegalFlowTest() {
        // Modal flows present from the root controller, so the window needs one and must be
        // visible before the flow starts.
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        pump();
    }
    // The application object is shared by the whole process, so windows left in it would carry
    // over into the next test.
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    // Starts the flow on the main loop and runs what is ready.
    sys::TaskHandle<void> start(LegalAcceptanceNavigation navigation,
                                std::optional<InAppTrackingConfiguration> inApp,
                                Flow flow = Flow::handleAllScreens) {
        // The flow is spawned and not awaited, so a test can act on the screens while it is
        // suspended and ask the handle whether it has finished.
        auto handle = sys::spawn(loop, fixture.client.showLegalFlowIfNeeded(
                                           std::move(navigation), configuration(flow), inApp));
        pump();
        return handle;
    }
    // Gives null both when nothing is presented and when the presented controller is of another
    // type, so callers assert on it before use.
    std::shared_ptr<LegalAcceptanceVC> legalScreenOver(const sys::ui::ViewController& presenter) {
        return std::dynamic_pointer_cast<LegalAcceptanceVC>(presenter.presentedViewController());
    }
    void accept(const LegalAcceptanceVC& screen) {
        // ASSERT_TRUE returns from the enclosing function, so it needs a void helper, and a
        // failure here leaves accept() but not the calling test.
        ASSERT_TRUE(sys::ui::testing::tap(*screen.legalView()->acceptButton));
        // The request runs on the pool; the screen is done once its answer is back.
        loop.runUntil([&] {
            return screen.requestStatus() == LegalRequestStatus{LegalRequestStatus::Success{}};
        });
        // The success has only been noted at this point; pumping lets the flow go on to its next
        // screen or finish.
        pump();
    }

    // Members are built in this order and destroyed in reverse: `loop` refers into `drained`, and
    // the fixture is built on `loop`, so both must come before it.
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
    LegalClientFixture fixture{loop};
};

TEST_F(LegalFlowTest, NothingOwedReturnsAtOnceWithoutBanner) {
    fixture.backend.set(bothAccepted());
    fixture.backend.receiveSetupResponse();
    // The consent state already has a tracker and says the privacy notice was shown in this
    // session. With both documents current and no tracking configuration, no screen is left to
    // show.
    fixture.consentState->update([](TrackingConsentInternalState& state) {
        state.trackers.push_back(testing::tracker("analytics.x"));
        state.hasShownPPAckInCurrentSession = true;
    });
    auto flow =
        start({LegalAcceptanceNavigation::Modal{window->rootViewController()}}, std::nullopt);
    // Done as soon as start() returns, so the flow must not wait for anything when nothing is
    // owed.
    EXPECT_TRUE(flow.isDone());
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_EQ(*fixture.consent.starts, 0);
}

// Two rounds with the same navigation: a first acceptance is skipped and left to the app, while a
// later update still brings up the built-in screen.
TEST_F(LegalFlowTest, CustomFirstAcceptanceIsTheAppsButUpdatesAreShown) {
    fixture.backend.receiveSetupResponse();
    std::vector<std::shared_ptr<sys::ui::ViewController>> shown;
    const LegalAcceptanceNavigation custom{
        LegalAcceptanceNavigation::Custom{[&](std::shared_ptr<sys::ui::ViewController> screen) {
                                              window->rootViewController()->present(screen, false);
                                              shown.push_back(screen);
                                          },
                                          [] {}}};
    // Both documents are still owed here, yet the flow finishes without calling the closure.
    EXPECT_TRUE(start(custom, std::nullopt, Flow::customFirstAcceptance).isDone());
    EXPECT_TRUE(shown.empty());

    // The terms go back to "1" while the privacy notice stays at "3", so only the terms are due,
    // and only their request may be posted below.
    BackendLegalState update = bothAccepted();
    update.lastAcceptedVersion = "1";
    update.notifyTermsOfService = true;
    fixture.backend.set(update);
    fixture.backend.receiveSetupResponse();
    auto flow = start(custom, std::nullopt, Flow::customFirstAcceptance);
    ASSERT_EQ(shown.size(), 1u);
    const auto screen = std::dynamic_pointer_cast<LegalAcceptanceVC>(shown[0]);
    ASSERT_TRUE(screen);
    // The flow stays suspended while its screen waits for the user.
    EXPECT_FALSE(flow.isDone());
    accept(*screen);
    loop.runUntil([&] { return flow.isDone(); });
    EXPECT_EQ(fixture.backend.callNames(),
              std::vector<std::string>{"post /v2/users/terms_of_service"});
}

TEST_F(LegalFlowTest, ModalFlowShowsTheBannerAfterTheScreenAndDismissesSettingsFirst) {
    fixture.backend.set(bothAccepted());
    fixture.backend.receiveSetupResponse();
    auto flow =
        start({LegalAcceptanceNavigation::Modal{window->rootViewController(),
                                                sys::ui::ModalTransitionStyle::crossDissolve}},
              tracking());
    // Checked before anything is accepted: the consent client starts ahead of the legal screen,
    // because its trackers take part in deciding which screen is due.
    EXPECT_EQ(*fixture.consent.starts, 1);
    EXPECT_EQ(*fixture.consent.strategies,
              std::vector{
                  TrackingConsentClient::StrategyWhenAddingNewTrackers::neverAskAndFallbackToDeny});
    // The undecided tracker makes the privacy notice due although both documents are current.
    const auto screen = legalScreenOver(*window->rootViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->modalTransitionStyle(), sys::ui::ModalTransitionStyle::crossDissolve);
    accept(*screen);
    EXPECT_EQ(fixture.backend.callNames(),
              std::vector<std::string>{"post /v2/users/privacy_notice"});
    ASSERT_EQ(fixture.banners.size(), 1u);
    // The fixture holds banners weakly, so lock() gives the banner only while the interface or the
    // flow keeps it alive.
    const auto banner = fixture.banners[0].lock();
    ASSERT_EQ(window->rootViewController()->presentedViewController(), banner);
    EXPECT_EQ(banner->modalPresentationStyle(), sys::ui::ModalPresentationStyle::fullScreen);
    // Puts another controller on top of the banner, as an open settings screen would be. The flow
    // must take down both, or the root would still be presenting something at the end.
    banner->present(sys::ui::make<sys::ui::ViewController>(), true);
    pump();
    EXPECT_FALSE(flow.isDone());
    fixture.consent.decide(true);
    loop.runUntil([&] { return flow.isDone(); });
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(LegalFlowTest, RootFlowLeavesTheLastScreenAsRoot) {
    fixture.backend.receiveSetupResponse();
    // The recorded animations are shared between tests, so they are cleared first; otherwise the
    // last entry could come from an earlier one.
    sys::ui::Animation::clearRecorded();
    auto flow = start({LegalAcceptanceNavigation::Root{window}}, tracking());
    const auto screen = std::dynamic_pointer_cast<LegalAcceptanceVC>(window->rootViewController());
    ASSERT_TRUE(screen);
    ASSERT_FALSE(sys::ui::Animation::recorded().empty());
    // The root is swapped with a cross-dissolve of 0.3 seconds and not replaced abruptly.
    EXPECT_EQ(sys::ui::Animation::recorded().back().duration, 0.3);
    EXPECT_EQ(sys::ui::Animation::recorded().back().options,
              unsigned(sys::ui::AnimationOptions::transitionCrossDissolve));
    accept(*screen);
    ASSERT_EQ(fixture.banners.size(), 1u);
    EXPECT_EQ(window->rootViewController(), fixture.banners[0].lock());
    fixture.consent.decide(false);
    loop.runUntil([&] { return flow.isDone(); });
    // With root navigation there is no screen below to return to, so the banner stays as root
    // after the decision. The window also keeps it alive, since the fixture's reference is weak.
    EXPECT_EQ(window->rootViewController(), fixture.banners[0].lock());
}

TEST_F(LegalFlowTest, RootFlowWithoutBannerCompletesOnceTheScreenIsDone) {
    fixture.backend.receiveSetupResponse();
    auto flow = start({LegalAcceptanceNavigation::Root{window}}, std::nullopt);
    EXPECT_EQ(*fixture.consent.starts, 0);
    const auto screen = std::dynamic_pointer_cast<LegalAcceptanceVC>(window->rootViewController());
    ASSERT_TRUE(screen);
    // start() may read the cached trackers too, so the count is taken here and only the growth
    // after it is compared.
    const int readsBefore = *fixture.consent.cachedReads;
    accept(*screen);
    loop.runUntil([&] { return flow.isDone(); });
    // Accepting costs exactly one more read: the flow looks at the cached trackers once to find
    // that no banner is due, and the accepted screen stays as root.
    EXPECT_EQ(*fixture.consent.cachedReads, readsBefore + 1);
    EXPECT_EQ(window->rootViewController(), screen);
}

TEST_F(LegalFlowTest, CustomFlowShowsTheScreenThenTheBannerAndDismissesIt) {
    fixture.backend.receiveSetupResponse();
    std::vector<std::shared_ptr<sys::ui::ViewController>> shown;
    int dismissals = 0;
    std::optional<sys::TaskHandle<void>> flow;
    // The closures capture the test's locals by reference and run while the flow is under way, so
    // those locals are declared before it and must outlive it.
    const LegalAcceptanceNavigation custom{
        LegalAcceptanceNavigation::Custom{[&](std::shared_ptr<sys::ui::ViewController> screen) {
                                              window->rootViewController()->present(screen, false);
                                              shown.push_back(screen);
                                          },
                                          [&] { ++dismissals; }}};
    flow = start(custom, tracking());
    ASSERT_EQ(shown.size(), 1u);
    accept(*std::dynamic_pointer_cast<LegalAcceptanceVC>(shown[0]));
    // Accepting the legal screen alone brings up the second one, through the same closure and with
    // no dismissal in between.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], fixture.banners[0].lock());
    fixture.consent.decide(true);
    loop.runUntil([&] { return flow->isDone(); });
    // Two screens were shown but the dismiss closure runs once, after the decision, so it ends the
    // whole flow and not a single screen.
    EXPECT_EQ(dismissals, 1);
}

} // namespace
} // namespace torvlegal
