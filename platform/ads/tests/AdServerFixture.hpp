// The module against the local ad server on a test main loop with a key window: the AppLovin
// part uses the server's default units, the AdMob part units of its own ("admob_…", each
// always filling), both mediators' real preloading objects, and a record of the banner
// notifications and reports in the order they were posted.
#pragma once

#include "platform/ads/AdsManager.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/mediation/RewardedAd.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tilvane::testing {

using Strings = std::vector<std::string>;

// SetUp only prepares the server's units and the configuration; nothing loads until runModule. A
// derived fixture calls this SetUp first and then changes the settings of the manager it made.
class AdServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VELMORA_AD_SERVER", server.baseURL().c_str(), 1);
        // The absent flag and the shared rewarded ads belong to the whole process, so whatever an
        // earlier test left there is cleared before the manager is made.
        sys::sdk::ads::mediation::Sdk::setSharedInstanceAbsent(false);
        sys::sdk::ads::mediation::RewardedAd::removeAllShared();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The ids must match the ad units configured below: "admob_" and "app_open" give
        // "admob_app_open". Units of its own let the tests count AdMob's requests apart from
        // AppLovin's.
        for (const char* format : {"interstitial", "rewarded", "app_open", "native"}) {
            putUnit(std::string("admob_") + format, {{"format", format},
                                                     {"creatives", {"fullscreen-320x480.jpg"}},
                                                     {"network", "GADMAdapterTest"},
                                                     {"revenue", 0.004}});
        }
        // The three parts are the tracking status, the advertising identifier and the factory for
        // the mediators' ad objects, taken here from the device environment.
        manager =
            AdsManager::make({[] { return std::string("denied"); }, [] { return std::string(); },
                              AdsManager::deviceEnvironment().makeMediatorObjects});
        AdsManagerConfig& config = manager->config();
        AdsManagerConfig::AppLovinConfig appLovin;
        appLovin.adUnits.interstitial = "interstitial";
        // The instant interstitial shares its unit with the ordinary one, so the server's count
        // for that unit covers both. The AdMob part does the same.
        appLovin.adUnits.instantInterstitial = "interstitial";
        appLovin.adUnits.appOpen = "app_open";
        appLovin.adUnits.rewarded = "rewarded";
        appLovin.adUnits.native = "native";
        config.mediation.appLovin = appLovin;
        AdsManagerConfig::AdMobConfig adMob;
        adMob.adUnits.interstitial = "admob_interstitial";
        adMob.adUnits.instantInterstitial = "admob_interstitial";
        adMob.adUnits.appOpen = "admob_app_open";
        adMob.adUnits.rewarded = "admob_rewarded";
        adMob.adUnits.native = "admob_native";
        config.mediation.adMob = adMob;
        for (const char* name :
             {"TilvAdsPauseBannerNotification", "TilvAdsResumeBannerNotification",
              "AdsManager.trackEvent.notification"}) {
            tokens.push_back(sys::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const sys::Notification& notification) {
                    EXPECT_TRUE(sys::isMainThread());
                    // The name decides what the object pointer holds. Banner notifications carry
                    // no object, so they must return before the cast below.
                    if (notification.name != "AdsManager.trackEvent.notification") {
                        events.push_back(notification.name == "TilvAdsPauseBannerNotification"
                                             ? "pause"
                                             : "resume");
                        return;
                    }
                    const auto& info =
                        *static_cast<const AdsEventTrackedUserInfo*>(notification.object);
                    // A copy is kept, since the posted object need not outlive the notification.
                    // Pause and resume add an event but no report, so the indexes of the two lists
                    // differ.
                    reports.push_back(info);
                    events.push_back(info.eventKind ==
                                             AdsEventTrackedUserInfo::EventKind::impression
                                         ? "impression"
                                         : "revenue");
                }));
        }
    }
    // The application object is shared by all tests in the process, so this test's key window must
    // not stay behind for the next one.
    void TearDown() override {
        ::unsetenv("VELMORA_AD_SERVER");
        sys::ui::Application::shared().removeAllWindows();
    }

    void putUnit(const std::string& id, const nlohmann::json& entry) {
        ASSERT_EQ(control.Put("/control/units/" + id, entry.dump(), "application/json")->status,
                  200);
    }
    // A unit that never fills.
    void emptyUnit(const std::string& id, const char* format) {
        putUnit(id, {{"format", format}, {"fill_rate", 0}, {"creatives", nlohmann::json::array()}});
    }
    // Counts what reached the server, not what the app believes it sent. The server keeps requests
    // as a list with one entry each, but impressions as a plain number.
    std::size_t requests(const std::string& unit) {
        return nlohmann::json::parse(control.Get("/control/units/" + unit)->body)
            .at("requests")
            .size();
    }
    int impressions(const std::string& unit) {
        return nlohmann::json::parse(control.Get("/control/units/" + unit)->body)
            .at("impressions")
            .get<int>();
    }
    // Runs the module and the loop until `until` holds.
    void runModule(const std::function<bool()>& until) {
        // The condition is asked only after the run has completed, so it may use objects that the
        // run creates.
        bool completed = false;
        manager->run([&] { completed = true; });
        loop.runUntil([&] { return completed && until(); });
    }
    // Waits for the full-screen ad over the root controller and its impression events.
    std::shared_ptr<sys::ui::View> presentedAd() {
        // The controller appears before the impression and revenue are posted; running the loop
        // until idle lets both land before a test compares events.
        loop.runUntil([&] { return root->presentedViewController() != nullptr; });
        loop.runUntilIdle();
        return root->presentedViewController()->view();
    }
    // Waits for the ad itself, so a test may call it right after show. A failed ASSERT leaves only
    // this helper, and the test body goes on with the failure recorded.
    void tapClose() {
        const auto close = sys::ui::testing::findView(presentedAd(), "ad.close");
        ASSERT_TRUE(close);
        ASSERT_TRUE(sys::ui::testing::tap(*close));
    }

    // The order matters: the control client reads the server's address while it is constructed,
    // and members are destroyed in reverse, so the manager reference is released before the server
    // and the loop go.
    sys::TestMainLoop loop;
    sys::net::testing::ServiceProcess server{AD_SERVICE_PROGRAM};
    httplib::Client control{server.baseURL()};
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<AdsManager> manager;
    std::vector<sys::NotificationToken> tokens;
    Strings events;
    std::vector<AdsEventTrackedUserInfo> reports;
};

} // namespace tilvane::testing
