/*
 * Runs the start-up flow from launch to the main screen over the harness's fakes, and checks what
 * the settings and the onboarding steps put on the way. launchToMainScreen drives the launch; the
 * tests then read the event log, the recorded legal calls and the delegate's main screen. Settings
 * and onboarding steps have to be in the harness before that call. The last test launches nothing:
 * it calls the consent trackers directly and reads what they left in the fake services.
 */
#include "Velmora/App/AppTrackers.hpp"
#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "system/ui/Screen.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::LaunchHarness;

// Launches and waits until the app flow has shown the main screen.
std::shared_ptr<AppDelegate> launchToMainScreen(LaunchHarness& harness) {
    // Has to come before the launch, because makeDelegate also installs the delegate on the shared
    // application that is launched next.
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    // The flow is held until the setup is ready and the closure due two seconds after launch has
    // run. Both are supplied here, in either order, and the loop then runs until the coordinator
    // reports the start.
    harness.publishSetupReady();
    harness.loop.advance(2s);
    harness.loop.runUntil([&] { return harness.log->count("coordinator.app_started") > 0; });
    return delegate;
}

TEST(AppFlow, ShowsTheLegalFlowOnTheKeyWindowWhenTheSettingsEnableIt) {
    LaunchHarness harness(AppSettings{true, false, "https://web.invalid/v.json"});
    auto delegate = launchToMainScreen(harness);
    // An assertion that stops the test, since front() on an empty vector is undefined.
    ASSERT_EQ(harness.legalCalls->size(), 1u);
    const auto& call = harness.legalCalls->front();
    EXPECT_EQ(call.rootWindow, delegate->window());
    EXPECT_EQ(call.configuration.title, "Welcome to Ardeno");
    // The grey is 128 / 255, about 0.502, in each channel. The decimal point matters: in whole
    // numbers the division would give 0, which is black.
    EXPECT_EQ(call.configuration.palette.closeButtonBackground,
              sys::ui::Color::sRGB(128.0 / 255, 128.0 / 255, 128.0 / 255, 1));
    // The bundle's backdrop fills the screen above the texts, at the phone's scale.
    ASSERT_TRUE(call.configuration.images.backgroundImage.has_value());
    EXPECT_EQ(call.configuration.images.backgroundImage->size(), (sys::ui::Size{390, 844}));
    EXPECT_EQ(call.configuration.images.backgroundImage->scale(), sys::ui::Screen::main().scale());
    ASSERT_TRUE(call.tracking);
    std::vector<std::string> ids;
    for (const auto& tracker : call.tracking->trackersToRegister) {
        ids.push_back(tracker.info.id);
    }
    // The comparison covers the order too, so adding, removing or moving a tracker means changing
    // this list.
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "profiling.torv", "profiling.firebase", "analytics.firebase",
                       "profiling.app_lovin", "profiling.meta", "profiling.vungle",
                       "profiling.google_mobile_ads", "profiling.fyber", "profiling.in_mobi",
                       "profiling.iron_source", "profiling.smaato", "profiling.mobileFuse",
                       "profiling.hybid"}));
    EXPECT_EQ(call.tracking->strategy,
              torvlegal::TrackingConsentClient::StrategyWhenAddingNewTrackers::
                  askInsteadOfFallbackingToDeny);
    // The helper has already waited for app_started, so the right-hand position exists. A missing
    // legal.flow would give the end of the log and fail the comparison.
    const auto log = harness.log->all();
    EXPECT_LT(std::find(log.begin(), log.end(), "legal.flow"),
              std::find(log.begin(), log.end(), "coordinator.app_started"));
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->mainVC);
}

TEST(AppFlow, SkipsTheLegalFlowWhenDisabledAndOpensTheWebAppWhenEnabled) {
    // The flags are the reverse of the test above: the first one turns on the legal flow, the
    // second one the web app.
    LaunchHarness harness(AppSettings{false, true, "https://web.invalid/v.json"});
    auto delegate = launchToMainScreen(harness);
    EXPECT_TRUE(harness.legalCalls->empty());
    const auto log = harness.log->all();
    // Comparing the whole filtered list shows that the handler is exposed before the start, that
    // the app-open trigger comes last and that each happens once.
    const std::vector<std::string> webApp{"wirelet.expose Settings.get", "wirelet.start",
                                          "wirelet.appOpen"};
    std::vector<std::string> seen;
    std::copy_if(log.begin(), log.end(), std::back_inserter(seen),
                 [](const std::string& event) { return event.starts_with("wirelet."); });
    EXPECT_EQ(seen, webApp);
    EXPECT_EQ(activeMainViewController(), delegate->mainVC);
}

TEST(AppFlow, RunsTheOnboardingOverTheMainScreenAndSetsUpTabsWhenItEnds) {
    LaunchHarness harness(AppSettings{false, true, "https://web.invalid/v.json"});
    // The coordinator reads these through a callback, so they may be set after the harness is
    // built but must be there before the flow asks.
    harness.onboardingSteps = {OnboardingStep::solutionAnimationSlide1,
                               OnboardingStep::solutionAnimationSlide2};
    auto delegate = launchToMainScreen(harness);
    ASSERT_TRUE(delegate->mainVC);
    EXPECT_FALSE(delegate->mainVC->tabBar);
    EXPECT_TRUE(harness.onboarding->onboardingShownInCurrentSession());
    auto slide = harness.onboarding->currentViewController();
    ASSERT_TRUE(slide);
    // This advance swaps the first slide for the second and the tabs are still missing. The next
    // one goes past the last step, which ends the onboarding and brings the tabs.
    harness.onboarding->advance(false);
    EXPECT_NE(harness.onboarding->currentViewController(), slide);
    EXPECT_FALSE(delegate->mainVC->tabBar);
    harness.onboarding->advance(false);
    harness.loop.runUntilIdle();
    EXPECT_TRUE(delegate->mainVC->tabBar);
    EXPECT_EQ(harness.log->count("app_onboarding_completed"), 1);
    EXPECT_EQ(harness.log->count("wirelet.appOpen"), 0) << "onboarding shown this session";
    EXPECT_EQ(harness.log->count("coordinator.app_started"), 1);
}

TEST(AppTrackers, PassEachConsentOnToItsService) {
    sys::TestMainLoop loop;
    sys::sdk::AppServices appServices;
    sys::sdk::AdNetworkPrivacy ads;
    // InMobi's consent is a dictionary and not a flag. It starts out empty, so both entries read
    // below must come from the tracker.
    ads.setAdapterConsent("InMobi", {});
    std::vector<bool> veskoConsent;
    vesko::VeskoWitness vesko = vesko::VeskoWitness::noop();
    vesko._setProfilingTrackingConsent = [&](bool consent) { veskoConsent.push_back(consent); };
    auto configuration =
        makeInAppTrackingConfiguration({vesko, &appServices, &ads, &sys::mainLoop()});
    struct Expectation {
        const char* network;
        const char* flag;
    };
    // Vungle is listed twice because one consent sets two of its flags.
    const std::vector<Expectation> adFlags{
        {"AppLovin", "hasUserConsent"},   {"Meta", "advertiserTrackingEnabled"},
        {"Vungle", "gdprStatus"},         {"Vungle", "publishIdfv"},
        {"Fyber", "gdprConsent"},         {"IronSource", "consent"},
        {"Smaato", "lgpdConsentEnabled"}, {"HyBid", "consentGranted"}};
    // Denying first and granting second makes each flag change between the rounds, so a tracker
    // that ignores its argument fails one of them.
    for (const bool consent : {false, true}) {
        SCOPED_TRACE(consent);
        for (const auto& tracker : configuration.trackersToRegister) {
            tracker.behaviour(consent);
        }
        // The configuration was given the main loop, so anything a tracker queued there has to run
        // before the flags are read.
        loop.runUntilIdle();
        const std::string value = consent ? "true" : "false";
        for (const auto& expected : adFlags) {
            EXPECT_EQ(ads.flag(expected.network, expected.flag), value)
                << expected.network << " " << expected.flag;
        }
        const auto inMobi = ads.adapterConsent("InMobi");
        EXPECT_EQ(inMobi->at("gdpr_consent_available"), value);
        // One consent is written in two forms: "true" or "false" for its availability, "1" or "0"
        // for gdpr.
        EXPECT_EQ(inMobi->at("gdpr"), consent ? "1" : "0");
        const std::string granted = consent ? "granted" : "denied";
        for (const char* type :
             {"ad_storage", "ad_user_data", "ad_personalization", "analytics_storage"}) {
            EXPECT_EQ(appServices.consent().at(type), granted) << type;
        }
        EXPECT_EQ(veskoConsent.back(), consent);
    }
}

} // namespace
} // namespace velmora
