/*
 * Covers the runtime side of the ads configuration: default settings, the notification tied to the
 * banner refresh interval, the mediator conversions, the log line format and the choice of a
 * presenting view controller. Several tests touch process-wide state, namely the default
 * notification centre, the log and the shared application with its windows. They limit or undo
 * their effect on it, for example by observing a single settings object or removing the windows
 * afterwards.
 */
#include "platform/config/AdsModule.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

using Settings = AdsManagerConfig::Settings;
using Event = AdsManagerConfig::AnalyticsEventType;

// Mediation priorities start as none here, unlike the decoded ADSConfig section, whose default is
// "applovin".
TEST(AdsManagerConfigTests, FreshSettingsHoldTheDefaults) {
    const AdsManagerConfig config;
    const Settings& s = config.settings;
    EXPECT_TRUE(s.shouldShowConsentDialog);
    EXPECT_FALSE(s.bannerRefreshInterval());
    EXPECT_EQ(s.bannerRefreshIntervalNumber(), 0);
    EXPECT_FALSE(s.bannerPrecacheInterval);
    for (const auto* list : {&s.bannerMediationPriority, &s.interstitialMediationPriority,
                             &s.rewardedVideoMediationPriority}) {
        EXPECT_EQ(*list, std::vector<Mediator>{Mediator::none});
    }
    EXPECT_TRUE(s.shouldUpdateIntertstitials);
    EXPECT_TRUE(s.shouldUpdateRewardedVideos);
    EXPECT_FALSE(s.shouldUseSmallBannersForIPad);
    EXPECT_TRUE(s.isSoundMuted);
    EXPECT_FALSE(s.isTestMode);
    EXPECT_EQ(s.reportableEvents,
              (std::vector<Event>{Event::impression, Event::click, Event::ilrd}));
    EXPECT_TRUE(s.viewControllerForPresenting);
    EXPECT_FALSE(s.bannerPlaceholder);
    // Joined with "or", so a single mediator or network present by default fails the check.
    EXPECT_FALSE(config.mediation.appLovin || config.mediation.adMob);
    EXPECT_FALSE(config.networks.amazon || config.networks.pubMatic);
}

// What counts is the change between absent and present, not the value. Setting 30 posts, 60 does
// not, the first nullopt posts and the second does not, then 0 posts because it is a present
// value.
TEST(AdsManagerConfigTests, RefreshIntervalPostsOnlyWhenItAppearsOrGoesAway) {
    Settings settings;
    std::vector<std::optional<double>> seen;
    // Filtering on this settings object keeps posts from other instances out of the list.
    const auto token = sys::NotificationCenter::defaultCenter().addObserver(
        std::string(bannerPrecacheChangedNotification), &settings,
        [&](const sys::Notification& notification) {
            EXPECT_TRUE(notification.userInfo.empty());
            // Reading the setting inside the handler shows that the new value is already in place
            // when the notification is posted.
            seen.push_back(settings.bannerRefreshInterval());
        });
    settings.setBannerRefreshInterval(30);
    settings.setBannerRefreshInterval(60);
    settings.setBannerRefreshInterval(std::nullopt);
    settings.setBannerRefreshInterval(std::nullopt);
    settings.setBannerRefreshIntervalNumber(0); // the number view makes it present: posts
    // Changing the precache interval adds nothing to the list, although the notification carries
    // its name.
    settings.setBannerPrecacheIntervalNumber(5);
    EXPECT_EQ(seen, (std::vector<std::optional<double>>{30.0, std::nullopt, 0.0}));
    EXPECT_EQ(settings.bannerPrecacheIntervalNumber(), 5);
}

TEST(AdsManagerConfigTests, MediatorFromRawValuesAndItsTexts) {
    const std::vector<std::pair<std::int64_t, std::string_view>> known{
        {0, "applovin"}, {1, "admob"}, {2, "amazon"}, {3, "smaato"}, {4, "none"}};
    for (const auto& [raw, text] : known) {
        const auto mediator = mediatorFromRawValue(raw);
        ASSERT_TRUE(mediator) << raw;
        EXPECT_EQ(mediatorText(*mediator), text);
        EXPECT_EQ(static_cast<std::int64_t>(*mediator), raw);
    }
    // The values just outside the range on both sides, and one that would become 0, and so
    // applovin, if it were cut to 32 bits before the check.
    for (const std::int64_t raw : {std::int64_t{-1}, std::int64_t{5}, std::int64_t{1} << 40}) {
        EXPECT_FALSE(mediatorFromRawValue(raw)) << raw;
    }
    EXPECT_EQ(mediatorFromConfigName("admob"), Mediator::admob);
    // Config names are matched with their exact case, and "none" is refused although it is the
    // text of raw value 4.
    EXPECT_FALSE(mediatorFromConfigName("AppLovin"));
    EXPECT_FALSE(mediatorFromConfigName("none"));
}

TEST(AdsManagerConfigTests, LogItemsAreJoinedBehindThePrefixWithoutTheTerminator) {
    // Logging is on only around the two calls and is switched off before the checks, so a failing
    // check cannot leave it on for later tests.
    TilvLogSettings::setIsEnabled(true);
    adsLog(std::tuple{"[Banner] Refresh Time:", 30, Mediator::admob}, " ", "<end>");
    adsLog(std::tuple{"joined", 2.5}, "|");
    TilvLogSettings::setIsEnabled(false);
    const std::string log = TilvLog::fullLog();
    // Searched for rather than compared whole, because the full log has text in front of each
    // prefix and may hold other lines. The mediator appears by its text, admob.
    EXPECT_NE(log.find(": [ADS] [Banner] Refresh Time: 30 admob\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": [ADS] joined|2.5\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("<end>"), std::string::npos);
}

// Asks for the default presenter while it is being dismissed.
class AskingWhileDismissed : public sys::ui::ViewController {
public:
    // Stays null unless the controller is asked during a dismissal, so the final comparison also
    // proves that the callback ran.
    std::shared_ptr<sys::ui::ViewController> presenterDuringDismissal;
    void viewWillDisappear(bool) override {
        if (isBeingDismissed()) {
            presenterDuringDismissal = defaultViewControllerForPresenting();
        }
    }
};

class DefaultPresenterTests : public ::testing::Test {
protected:
    // The application object outlives each test. Removing the windows gives the next test the
    // windowless start that the first checks below depend on.
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }
    sys::TestMainLoop loop;
};

TEST_F(DefaultPresenterTests, WalksUpThePresentedChainStoppingBeforeADismissal) {
    const auto first = defaultViewControllerForPresenting();
    ASSERT_TRUE(first) << "without windows a new controller";
    // Without windows each call makes a new controller. Since first is still held, the second one
    // cannot reuse its address and compare equal by accident.
    EXPECT_NE(first, defaultViewControllerForPresenting());

    auto root = sys::ui::make<sys::ui::ViewController>();
    auto window = sys::ui::make<sys::ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    EXPECT_EQ(defaultViewControllerForPresenting(), root);

    auto middle = sys::ui::make<sys::ui::ViewController>();
    auto top = sys::ui::make<AskingWhileDismissed>();
    root->present(middle, false);
    // Each presentation is allowed to finish before the next one starts from the controller it put
    // up.
    loop.runUntilIdle();
    middle->present(top, false);
    loop.runUntilIdle();
    EXPECT_EQ(defaultViewControllerForPresenting(), top);

    // The question is asked from within viewWillDisappear, when top is still on its way out. The
    // walk must then end at middle, since anything presented on top would go away with it.
    top->dismiss(true);
    loop.runUntilIdle();
    EXPECT_EQ(top->presenterDuringDismissal, middle);
}

} // namespace
} // namespace tilvane
