/*
 * Runs the AppLovin interstitial, together with the instant interstitial and app open ads, against
 * a local ad server with a real window. Tests configure the manager, run it, show an ad through
 * the front or the manager, and close it by tapping its button. Callbacks tell the outcome, the
 * fixture's event list gives the order of banner calls and reports, and the server's record tells
 * which requests and impressions arrived. Retries hang on a clock that moves only when a test
 * advances it, so pending server answers must be heard before each step.
 */
#include "platform/ads/AdsManager.hpp"
#include "platform/ads/AppLovinInterstitial.hpp"
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tilvane {
namespace {

using testing::waitForAdServerAnswers;

using Strings = std::vector<std::string>;

// The module against the local ad server's default units, on a test main loop with a window.
class AppLovinInterstitialTests : public ::testing::Test {
protected:
    // Sets everything up but does not run the module, so a test can still change the settings or
    // the server's unit before the first request goes out.
    void SetUp() override {
        ::setenv("VELMORA_AD_SERVER", server.baseURL().c_str(), 1);
        sys::sdk::ads::mediation::Sdk::setSharedInstanceAbsent(false);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Only AppLovin gets an object, and only the interstitial; the rewarded video stays null
        // and AdMob gets none, which leaves the interstitial front with a single source.
        manager = AdsManager::make(
            {[] { return std::string("denied"); }, [] { return std::string(); },
             [](AdsManager& m, Mediator mediator) {
                 return mediator == Mediator::applovin
                            ? MediatorObjects{AppLovinInterstitial::make(m), nullptr}
                            : MediatorObjects{};
             }});
        AdsManagerConfig::AppLovinConfig part;
        part.adUnits.interstitial = "interstitial";
        part.adUnits.instantInterstitial = "interstitial";
        part.adUnits.appOpen = "app_open";
        // The map is sent along with the ad request, each key under the prefix "extra.":
        // "placement_of" reaches the server as "extra.placement_of", with the unit's identifier as
        // its value.
        part.adExtraParameters = [](const sys::sdk::ads::mediation::Ad& ad) {
            return std::map<std::string, std::string>{{"placement_of", ad.adUnitIdentifier()}};
        };
        manager->config().mediation.appLovin = part;
        manager->config().settings.interstitialMediationPriority = {Mediator::applovin};
        for (const char* name :
             {"TilvAdsPauseBannerNotification", "TilvAdsResumeBannerNotification",
              "AdsManager.trackEvent.notification"}) {
            tokens.push_back(sys::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const sys::Notification& notification) {
                    EXPECT_TRUE(sys::isMainThread());
                    std::string entry = notification.name;
                    if (notification.name == "AdsManager.trackEvent.notification") {
                        const auto* info =
                            static_cast<const AdsEventTrackedUserInfo*>(notification.object);
                        // Reports are recorded by kind and banner notifications under their full
                        // name, so one list of strings shows the order of both.
                        entry = info->eventKind == AdsEventTrackedUserInfo::EventKind::impression
                                    ? "impression"
                                    : "revenue";
                    }
                    events.push_back(entry);
                }));
        }
    }
    void TearDown() override {
        ::unsetenv("VELMORA_AD_SERVER");
        sys::ui::Application::shared().removeAllWindows();
    }

    // Waits for a loaded ad too, so it suits only tests whose unit fills and whose priority list
    // names AppLovin. The others wait for the completion alone.
    void runModule() {
        bool completed = false;
        manager->run([&] { completed = true; });
        loop.runUntil([&] { return completed && manager->interstitial().isReady(); });
    }
    // The AppLovin manager exists only after the run has begun. The cast relies on the factory in
    // SetUp.
    AppLovinInterstitial& object() {
        return static_cast<AppLovinInterstitial&>(*manager->appLovin()->interstitial());
    }
    // Fetches the server's record afresh each time, so it can be polled inside a wait.
    nlohmann::json received(const std::string& unit) {
        return nlohmann::json::parse(control.Get("/control/units/" + unit)->body);
    }

    sys::TestMainLoop loop;
    sys::net::testing::ServiceProcess server{AD_SERVICE_PROGRAM};
    httplib::Client control{server.baseURL()};
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<AdsManager> manager;
    std::vector<sys::NotificationToken> tokens;
    Strings events;
};

TEST_F(AppLovinInterstitialTests, ShownAndClosedByTheUserThenTheNextAdLoads) {
    runModule();
    EXPECT_EQ(received("interstitial").at("requests")[0].at("extra.placement_of"), "interstitial");
    std::vector<bool> results;
    ASSERT_TRUE(manager->interstitial().show(root, {}, [&](bool r) { results.push_back(r); }));
    bool refused = true;
    manager->interstitial().show(root, {}, [&](bool r) { refused = !r; });
    EXPECT_TRUE(refused) << "a second show while the first is under way answers false";

    // The presentation comes first and the reports follow; the idle run lets them arrive before
    // the events are compared.
    loop.runUntil([&] { return root->presentedViewController() != nullptr; });
    loop.runUntilIdle();
    const auto screen = root->presentedViewController()->view();
    ASSERT_TRUE(sys::ui::testing::find<sys::ui::ImageView>(screen, "ad.creative"));
    const auto close = sys::ui::testing::findView(screen, "ad.close");
    ASSERT_TRUE(close);
    EXPECT_EQ(events, (Strings{"TilvAdsPauseBannerNotification", "impression", "revenue"}));
    // The ad is on screen but the caller has heard nothing: the answer waits for the close.
    EXPECT_TRUE(results.empty());

    ASSERT_TRUE(sys::ui::testing::tap(*close));
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, std::vector<bool>{true});
    // By the time the caller has its answer the resume has been posted, so the banners are back
    // first.
    EXPECT_EQ(events.back(), "TilvAdsResumeBannerNotification");
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The impression travels to the server over its own request and may arrive after the local
    // events, so it is polled instead of checked once.
    loop.runUntil([&] { return received("interstitial").at("impressions") == 1; });
    // The wrapper dropped the ad and the next one loads.
    loop.runUntil([&] { return manager->interstitial().isReady(); });
    EXPECT_EQ(received("interstitial").at("requests").size(), 2u);
}

TEST_F(AppLovinInterstitialTests, FailedLoadsRetryEveryFiveSecondsWhileTheFlagIsOn) {
    // The creative is there but the fill rate is 0, so the load fails for want of fill and not for
    // want of an image.
    const nlohmann::json empty = {{"fill_rate", 0}, {"creatives", {"fullscreen-320x480.jpg"}}};
    ASSERT_EQ(control.Put("/control/units/interstitial", empty.dump(), "application/json")->status,
              200);
    bool completed = false;
    manager->run([&] { completed = true; });
    const auto requests = [&] { return received("interstitial").at("requests").size(); };
    // Readiness will not come from this unit, so the wait ends at the first request instead.
    loop.runUntil([&] { return completed && requests() == 1; });
    waitForAdServerAnswers(loop);
    // The clock stops 100 ms before the five seconds are over, when no retry may have gone out;
    // the next step completes 5000 ms and brings the second request.
    loop.advance(std::chrono::milliseconds(4900));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests(), 1u);
    loop.advance(std::chrono::milliseconds(100));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests(), 2u);

    // The second failure has been heard by now, so its retry is already under way on the clock
    // when the flag goes off. The retry has to look at the flag when it comes due, not only when
    // it is set up.
    manager->config().settings.shouldUpdateIntertstitials = false;
    loop.advance(2 * AppLovinInterstitial::retryDelay);
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests(), 2u) << "no retry once the flag is off";
    EXPECT_FALSE(manager->interstitial().isReady());

    // Starts as true, so the false below proves that the callback ran. With no ad loaded the front
    // both returns false and answers false.
    bool shown = true;
    EXPECT_FALSE(manager->interstitial().show(root, {}, [&](bool r) { shown = r; }));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(events.empty()) << "no banner call, no report";
}

TEST_F(AppLovinInterstitialTests, NotInThePriorityListNeverLoads) {
    manager->config().settings.interstitialMediationPriority = {Mediator::admob};
    bool completed = false;
    manager->run([&] { completed = true; });
    loop.runUntil([&] { return completed; });
    // The wrapper exists, since the mediator is configured and started, but it has not created an
    // ad.
    EXPECT_FALSE(object().inter());
    EXPECT_TRUE(received("interstitial").at("requests").empty());
}

TEST_F(AppLovinInterstitialTests, RoutingGoesToTheFirstMediatorOnly) {
    using List = std::vector<Mediator>;
    int completions = 0;
    // The list is read at each call, so one manager can serve every row of the table.
    const auto route = [&](const List& priority) {
        manager->config().settings.interstitialMediationPriority = priority;
        return manager->showInstantInter({}, {}, {}, [&](bool) { ++completions; });
    };
    EXPECT_FALSE(route({Mediator::applovin})) << "no manager before the run";
    runModule();
    // Only the head of the list counts. In the second row AppLovin stands behind smaato and is not
    // tried, so the answer is false although AppLovin has been started.
    const std::vector<std::pair<List, bool>> table{
        {{}, false},
        {{Mediator::smaato, Mediator::applovin}, false},
        {{Mediator::none}, false},
    };
    for (const auto& [priority, expected] : table) {
        EXPECT_EQ(route(priority), expected);
    }
    EXPECT_EQ(completions, 0) << "a false answer never calls back";
}

TEST_F(AppLovinInterstitialTests, InstantInterstitialShownAndClosed) {
    runModule();
    // Drops whatever the run may have posted, leaving only the events of this show.
    events.clear();
    std::vector<bool> results;
    int asked = 0;
    // No controller is named here, yet the ad appears over the root controller of the key window.
    ASSERT_TRUE(manager->showInstantInter(
        {}, {},
        [&] {
            // The condition lets the ad through when it returns true. The count shows that it is
            // asked once per show.
            ++asked;
            return true;
        },
        [&](bool shown) { results.push_back(shown); }));
    // The manager holds the object while the show is under way and lets go of it after the
    // completion, as the last check confirms.
    ASSERT_TRUE(manager->appLovin()->instantInterstitial());
    loop.runUntil([&] { return root->presentedViewController() != nullptr; });
    loop.runUntilIdle();
    const auto close =
        sys::ui::testing::findView(root->presentedViewController()->view(), "ad.close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(sys::ui::testing::tap(*close));
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(events, (Strings{"TilvAdsPauseBannerNotification", "impression", "revenue",
                               "TilvAdsResumeBannerNotification"}));
    EXPECT_FALSE(manager->appLovin()->instantInterstitial()) << "released after its completion";
}

TEST_F(AppLovinInterstitialTests, AppOpenWithdrawnAfterTheLoadShowsNothing) {
    runModule();
    events.clear();
    std::vector<bool> results;
    manager->config().settings.interstitialMediationPriority = {Mediator::applovin};
    // True means that the request was accepted, not that an ad will appear. The condition then
    // refuses, and the caller hears false.
    ASSERT_TRUE(manager->showAppOpen(
        {}, {}, [] { return false; }, [&](bool shown) { results.push_back(shown); }));
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(events.empty());
    // The ad was requested even though it was not shown, so the condition withholds the
    // presentation and not the load.
    EXPECT_EQ(received("app_open").at("requests").size(), 1u);

    // A missing ad unit answers false at once.
    manager->config().mediation.appLovin->adUnits.appOpen.reset();
    bool answered = false;
    // The unit was removed after the run, so the configuration is read at the time of the call.
    // The call still returns true because the callback has answered; a return of false is kept for
    // calls that never call back.
    EXPECT_TRUE(manager->showAppOpen({}, {}, {}, [&](bool shown) { answered = !shown; }));
    EXPECT_TRUE(answered);
}

} // namespace
} // namespace tilvane
