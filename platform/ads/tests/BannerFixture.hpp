// Banners over the local ad server on a test main loop with a key window: one banner unit per
// mediator ("al_banner", "am_banner") that fills at once, an Amazon and a Smaato slot of this
// fixture's own that always bid, the module's notifications and log lines recorded.
#pragma once

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/Banner.hpp"
#include "platform/device/TilvLog.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/client/BannerAdView.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tilvane::testing {

// Members are declared in the order they depend on each other: the slots and the folder feed the
// config, the config starts the server, and the server's address feeds the control client.
// Reordering them would read members that are not yet constructed. The manager stays null until
// SetUp().
class BannerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VELMORA_AD_SERVER", server.baseURL().c_str(), 1);
        // A static setting shared by the SDK's banner views. Tests without a refresh interval of
        // the module advance the loop by these 30 s to reach the SDK's own reload.
        sys::sdk::ads::BannerAdView::setRefreshInterval(std::chrono::seconds(30));
        setUnit("al_banner", 1, "AppLovin Exchange");
        setUnit("am_banner", 1, "AdMob Network");
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        manager =
            AdsManager::make({[] { return std::string("denied"); }, [] { return std::string(); },
                              [](AdsManager&, Mediator) { return MediatorObjects{}; }});
        // A reference, so the assignments below change the manager's own config, the one tests
        // later reach through manager->config().
        AdsManagerConfig& config = manager->config();
        config.mediation.appLovin = AdsManagerConfig::AppLovinConfig{};
        config.mediation.appLovin->adUnits.banners = std::vector<std::string>{"al_banner"};
        config.mediation.adMob = AdsManagerConfig::AdMobConfig{};
        config.mediation.adMob->adUnits.banners = std::vector<std::string>{"am_banner"};
        // AdMob has a unit but is left out here, so it serves nothing until a test puts it in the
        // list.
        config.settings.bannerMediationPriority = {Mediator::applovin};
        // Builds a new view on every call and counts the calls, so tests can tell a fresh
        // placeholder from a kept one.
        config.settings.bannerPlaceholder = [this] {
            auto placeholder = sys::ui::make<sys::ui::View>();
            placeholder->setAccessibilityIdentifier("placeholder");
            ++placeholders;
            return placeholder;
        };
        for (const std::string_view name :
             {pauseBannerNotification, resumeBannerNotification, adsEventTrackedNotification}) {
            tokens.push_back(sys::NotificationCenter::defaultCenter().addObserver(
                std::string(name), nullptr, [this](const sys::Notification& notification) {
                    // The events vector has no lock, so recording relies on the notifications
                    // arriving on the main thread.
                    EXPECT_TRUE(sys::isMainThread());
                    events.push_back(describe(notification));
                }));
        }
        // Logging goes on and the log file left by an earlier test is removed, so fullLog() starts
        // without old lines.
        TilvLogSettings::setIsEnabled(true);
        ::unlink(TilvLog::logPath().c_str());
    }
    // The log switch, the environment variable and the application's windows belong to the process
    // and would otherwise leak into the next test.
    void TearDown() override {
        TilvLogSettings::setIsEnabled(false);
        ::unsetenv("VELMORA_AD_SERVER");
        sys::ui::Application::shared().removeAllWindows();
    }

    // Turns a notification into one comparable line, such as "impression applovin AppLovin
    // Exchange" or "revenue applovin"; pause and resume keep their bare names. The object is cast
    // from an untyped pointer, which is valid only after the name check. An impression without a
    // network name ends in a space.
    static std::string describe(const sys::Notification& notification) {
        if (notification.name != adsEventTrackedNotification) {
            return notification.name;
        }
        const auto* info = static_cast<const AdsEventTrackedUserInfo*>(notification.object);
        return info->eventKind == AdsEventTrackedUserInfo::EventKind::impression
                   ? "impression " + info->mediatorName + " " + info->networkName.value_or("")
                   : "revenue " + info->mediatorName;
    }

    // Fill rate 1 makes the unit serve an ad and 0 makes its loads fail. It may be called again in
    // mid-test: the requests counted so far are kept. A failed assertion leaves only this
    // function, not the calling test.
    void setUnit(const std::string& unit, double fillRate, const std::string& network) {
        const nlohmann::json entry = {
            {"format", "banner"}, {"fill_rate", fillRate}, {"creatives", {"banner-320x50.png"}},
            {"network", network}, {"revenue", 0.002},      {"currency", "USD"}};
        ASSERT_EQ(control.Put("/control/units/" + unit, entry.dump(), "application/json")->status,
                  200);
    }
    // Counts the requests the server has received, which can run ahead of the answers the app has
    // handled.
    std::size_t requests(const std::string& unit) {
        return nlohmann::json::parse(control.Get("/control/units/" + unit)->body)
            .at("requests")
            .size();
    }

    // A banner in the root screen's view.
    std::shared_ptr<Banner> makeBanner(BannerFormat format = BannerFormat::banner) {
        // The frame is 320x50 whatever the format, so a format's own size must be read from its ad
        // views.
        auto banner = sys::ui::make<Banner>(sys::ui::Rect{{0, 0}, {320, 50}}, format, manager);
        root->view()->addSubview(banner);
        return banner;
    }
    // The mediator must be in the priority list and its unit must fill, or the awaited condition
    // never comes true.
    std::shared_ptr<Banner> attachedBanner(Mediator mediator) {
        auto banner = makeBanner();
        loop.runUntil([&] { return banner->mediator() == mediator; });
        return banner;
    }
    // Matches the SDK's common base type, so it finds AppLovin and AdMob views alike; null means
    // that no ad is in the banner.
    static std::shared_ptr<sys::sdk::ads::BannerAdView> shownView(const Banner& banner) {
        for (const auto& subview : banner.subviews()) {
            if (auto view = std::dynamic_pointer_cast<sys::sdk::ads::BannerAdView>(subview)) {
                return view;
            }
        }
        return nullptr;
    }
    // Overlapping matches count too, since the search moves on by one character: "aa" is found
    // twice in "aaa".
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }

    // The bid services live for the process: each fixture bids on slots of its own.
    static std::string uniqueSlot(const std::string& bidder) {
        // The first fixture of the process gets amazon-banner-slot-1 and smaato-banner-slot-2, the
        // next one 3 and 4.
        static int made = 0;
        return bidder + "-banner-slot-" + std::to_string(++made);
    }
    static std::unique_ptr<sys::net::testing::ServiceProcess>
    startServer(const std::filesystem::path& folder, const std::string& amazon,
                const std::string& smaato) {
        // The server starts without units; setUnit() adds them later through the control address.
        const nlohmann::json config = {{"units", nlohmann::json::object()},
                                       {"bidders",
                                        {{amazon, {{"keyword", "amzn=1"}, {"price", 0.4}}},
                                         {smaato, {{"keyword", "smt=2"}, {"price", 0.7}}}}}};
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the process starts and reads it.
        std::ofstream(folder / "ads.json") << config.dump();
        return std::make_unique<sys::net::testing::ServiceProcess>(
            AD_SERVICE_PROGRAM, std::vector<std::string>{"--config", folder / "ads.json"});
    }

    sys::TestMainLoop loop;
    const std::string amazonSlot = uniqueSlot("amazon");
    const std::string smaatoSlot = uniqueSlot("smaato");
    sys::testing::TemporaryFolder folder{"ads-banners"};
    std::unique_ptr<sys::net::testing::ServiceProcess> serverProcess =
        startServer(folder.path(), amazonSlot, smaatoSlot);
    // Refers into serverProcess, so replacing or resetting that pointer would leave this reference
    // dangling.
    sys::net::testing::ServiceProcess& server = *serverProcess;
    httplib::Client control{server.baseURL()};
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<AdsManager> manager;
    std::vector<sys::NotificationToken> tokens;
    std::vector<std::string> events;
    int placeholders = 0;
};

} // namespace tilvane::testing
