// The launch hands the ads module to the platform start-up, which applies the configuration's ads
// section and runs the module once, here against the local ad server.
#include "Velmora/App/tests/AppTestSupport.hpp"
#include "platform/ads/AdsManager.hpp"
#include "platform/ads/Banner.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::LaunchHarness;

// Names one mediator for both formats, so the test knows who must fill them. The two reportable
// events are why each ad shown below is expected to give two reports, one for the impression and
// one for the revenue.
constexpr const char* platformConfiguration = R"({"platforms":{"appstore":{"configs":{
    "firebase":{"googleAppID":"app-id","gcmSenderID":"sender","apiKey":"api"},
    "ads_v2":{
        "settings":{"banner_mediation_priority":["applovin"],
                    "interstitial_mediation_priority":["applovin"],
                    "reportable_events":["impression","ilrd"]},
        "mediation":{"applovin":{"ad_units":{
            "banners":[{"iphone":"banner","ipad":"leaderboard"}],
            "interstitial":{"iphone":"interstitial","ipad":"interstitial"}}}},
        "networks":{}}}}}})";

TEST(AdsLaunch, RunsTheModuleWhoseBannerFillsAndWhoseInterstitialShowsAndCloses) {
    // The server runs as its own process for as long as this object lives. Its address has to be
    // in the environment before the launch, which starts the ads module.
    sys::net::testing::ServiceProcess server{AD_SERVICE_PROGRAM};
    ::setenv("VELMORA_AD_SERVER", server.baseURL().c_str(), 1);
    LaunchHarness harness;
    // The configuration must lie in the harness's folder before the delegate is made and the app
    // launched. The stream is a temporary, so the file is closed and complete after this
    // statement.
    std::ofstream(harness.folder.path() / tilvane::Platforms::configurationResourceName)
        << platformConfiguration;
    std::vector<std::string> reports;
    auto token = sys::NotificationCenter::defaultCenter().addObserver(
        std::string(tilvane::adsEventTrackedNotification), nullptr,
        [&](const sys::Notification& notification) {
            const auto& info =
                *static_cast<const tilvane::AdsEventTrackedUserInfo*>(notification.object);
            // Turns each notification into a short text such as "impression banner", so that order
            // and content can be compared together. An ad without a format would show as "?".
            reports.push_back(
                (info.eventKind == tilvane::AdsEventTrackedUserInfo::EventKind::impression
                     ? "impression "
                     : "revenue ") +
                info.adFormat.value_or("?"));
        });

    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    const auto manager = tilvane::AdsManager::shared();
    EXPECT_TRUE(harness.platforms->flags().isADSRunned);
    EXPECT_EQ(manager->config().settings.interstitialMediationPriority,
              std::vector<tilvane::Mediator>{tilvane::Mediator::applovin});
    // The interstitial loads over the network, so the loop has to turn until it is ready; showing
    // it straight after the launch would be too early.
    harness.loop.runUntil([&] { return manager->interstitial().isReady(); });

    // A banner in the launch screen fills from the server.
    const auto screen = delegate->window()->rootViewController();
    auto banner = sys::ui::make<tilvane::Banner>(sys::ui::Rect{{0, 0}, {320, 50}},
                                                 tilvane::BannerFormat::banner);
    screen->view()->addSubview(banner);
    harness.loop.runUntil([&] { return banner->mediator() == tilvane::Mediator::applovin; });
    // Waits for the banner's impression and revenue before the interstitial is shown, which fixes
    // them as the first two reports.
    harness.loop.runUntil([&] { return reports.size() == 2; });

    // The interstitial shows over the top screen and closes through the driver.
    std::vector<bool> results;
    // The return value only says that showing has begun. The callback brings the outcome later,
    // once the ad has been closed, so the two are checked separately.
    ASSERT_TRUE(manager->interstitial().show(delegate->viewControllerForPresentingAds(), {},
                                             [&](bool shown) { results.push_back(shown); }));
    harness.loop.runUntil([&] { return screen->presentedViewController() != nullptr; });
    // Lets the work queued by the presentation finish, so that the close button is in place before
    // it is looked up and tapped.
    harness.loop.runUntilIdle();
    const auto close =
        sys::ui::testing::findView(screen->presentedViewController()->view(), "ad.close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(sys::ui::testing::tap(*close));
    harness.loop.runUntil([&] { return !results.empty(); });
    // Comparing the whole list also shows that the callback ran just once by this point.
    EXPECT_EQ(results, std::vector<bool>{true});
    // The banner's reports, then the interstitial's (a banner reloaded meanwhile may add its own).
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + 2),
              (std::vector<std::string>{"impression banner", "revenue BANNER"}));
    // Takes out the banner's reports, however many a reload has added, and leaves the
    // interstitial's in their order. The formats are spelled differently by kind of event: the
    // impression says "standard" where the revenue says "INTER", as with "banner" and "BANNER"
    // above.
    std::erase_if(reports, [](const std::string& report) {
        return report == "impression banner" || report == "revenue BANNER";
    });
    EXPECT_EQ(reports, (std::vector<std::string>{"impression standard", "revenue INTER"}));
    ::unsetenv("VELMORA_AD_SERVER");
}

} // namespace
} // namespace velmora
