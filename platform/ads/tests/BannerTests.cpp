/*
 * Runs the module's Banner against the local ad server and checks which ad it shows, when it
 * changes, and what it reports. A typical test sets config and fill rates, makes a banner, runs
 * the loop until a mediator is attached, then advances the test clock or sends an event by hand.
 * State is read from the banner, from its adapters' records (groups of buffers, one group per ad
 * unit), from the recorded events and from the server's request counts. Config has to be in place
 * before the step that depends on it, because banners start loading when they are made. The last
 * tests cover screens presented over each other and the drawn picture.
 */
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "platform/ads/tests/BannerFixture.hpp"
#include "system/sdk/ads/mediation/AdView.hpp"
#include "system/sdk/ads/mobileads/BannerView.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

namespace tilvane {
namespace {

using testing::waitForAdServerAnswers;

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

class BannerTests : public testing::BannerFixture {};

// Tells which mediators the banner switched to.
struct RecordingDelegate : BannerDelegate {
    void bannerDidUpdateWithMediator(Mediator mediator) override { told.push_back(mediator); }
    // Kept in order and with repeats, so a test can check both how often the banner told its
    // delegate and what came last.
    std::vector<Mediator> told;
};

// Builds a banner per case and checks the structure alone: an ad unit gives a group, and a refresh
// interval doubles the views in it so that one can load while the other shows.
TEST_F(BannerTests, FormatsGiveTheirUnitsSizesAndOneOrTwoViewsPerUnit) {
    AdsManagerConfig& config = manager->config();
    config.mediation.appLovin->adUnits.banners = std::vector<std::string>{"al_banner", "second"};
    // With no mediator to pick, nothing attaches and every banner keeps its placeholder for the
    // checks below.
    config.settings.bannerMediationPriority = {Mediator::none};
    struct Case {
        BannerFormat format;
        std::optional<std::string> mrec;
        std::optional<double> refresh;
        // Expected number of AppLovin groups, one for each unit that serves the format.
        std::size_t groups;
        // Expected views in a group: 1 without a refresh interval, 2 with one.
        std::size_t perGroup;
        sys::ui::Size size;
    };
    // Two banner units give two groups. The medium rectangle uses the mrec unit instead: without
    // it there are no groups, so that case's empty size is never compared, and with it there is
    // one.
    const std::vector<Case> cases{
        {BannerFormat::banner, std::nullopt, std::nullopt, 2, 1, {320, 50}},
        {BannerFormat::leaderboard, std::nullopt, 30.0, 2, 2, {728, 90}},
        {BannerFormat::mediumRectangle, std::nullopt, 30.0, 0, 0, {}},
        {BannerFormat::mediumRectangle, "mrec", std::nullopt, 1, 1, {300, 250}},
    };
    for (const Case& c : cases) {
        // Both settings are written for every case, including the absent ones, so nothing carries
        // over from the case before.
        config.mediation.appLovin->adUnits.mrec = c.mrec;
        config.settings.setBannerRefreshInterval(c.refresh);
        const auto banner = makeBanner(c.format);
        const auto& groups = banner->appLovinBanner()->banners();
        ASSERT_EQ(groups.size(), c.groups);
        for (const auto& group : groups) {
            ASSERT_EQ(group.size(), c.perGroup);
            EXPECT_EQ(group.front()->banner->adSize(), c.size);
        }
        // AdMob has the single unit am_banner and builds nothing for the medium rectangle.
        EXPECT_EQ(banner->adMobBanner()->banners().size(),
                  c.format == BannerFormat::mediumRectangle ? 0u : 1u);
        EXPECT_EQ(banner->hasUpdateTimer(), c.refresh.has_value());
        EXPECT_EQ(banner->mediator(), Mediator::none);
        ASSERT_TRUE(banner->placeholder());
        EXPECT_EQ(banner->placeholder()->superview(), banner);
    }
    EXPECT_EQ(bannerFormatFromRawValue(2), BannerFormat::mediumRectangle);
    // 3 lies just past the last format, so it gives no value rather than an invalid enumerator.
    EXPECT_EQ(bannerFormatFromRawValue(3), std::nullopt);
}

TEST_F(BannerTests, CreationAndMakeActivePostTheActivationWithTheBanner) {
    // The senders are compared by address only and never dereferenced.
    std::vector<const void*> senders;
    // Must be registered before the banner is made, as creation itself posts the first of the two
    // activations.
    auto token = sys::NotificationCenter::defaultCenter().addObserver(
        std::string(bannerActivatedNotification), nullptr,
        [&](const sys::Notification& notification) { senders.push_back(notification.object); });
    const auto banner = makeBanner();
    banner->makeActive();
    EXPECT_EQ(senders, (std::vector<const void*>{banner.get(), banner.get()}));
}

TEST_F(BannerTests, LoadedAdReplacesThePlaceholderDrawsItsCreativeAndIsReportedOnce) {
    const auto banner = makeBanner();
    EXPECT_EQ(banner->placeholder()->accessibilityIdentifier(), "placeholder");
    loop.runUntil([&] { return banner->mediator() == Mediator::applovin; });
    EXPECT_FALSE(banner->placeholder());
    const auto view = shownView(*banner);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->served());
    EXPECT_TRUE(view->served()->creative);
    EXPECT_FALSE(banner->hasUpdateTimer()) << "no refresh interval, no timer";
    // The reports may follow the attach, so the loop is drained before the exact list is compared.
    loop.runUntilIdle();
    EXPECT_EQ(events, (Strings{"impression applovin AppLovin Exchange", "revenue applovin"}));
    EXPECT_EQ(requests("am_banner"), 0u) << "AdMob is not in the priority list";

    // Attaching the same ad again reports nothing more.
    banner->makeActive();
    loop.runUntilIdle();
    EXPECT_EQ(events.size(), 2u);
    const std::string log = TilvLog::fullLog();
    for (const char* line :
         {"[ADS] [Banner][AppLovin][0][0] Start Loading\n",
          "[ADS] [Banner][AppLovin][0][0] Did Load\n", "[ADS] [Banner][AppLovin][0][0] Show\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

// With a refresh interval of 30 s and a precache of 5 s, the second buffer starts loading at 30 -
// 5 = 25 s after the attach and replaces the first at 30 s. The steps below stop 100 ms before
// each of these moments and then step onto it: 10 + 14.9 = 24.9 s, 25 s, 29.9 s, 30 s.
TEST_F(BannerTests, RefreshesEveryThirtySecondsWithTheNextBufferAndLogsTheTime) {
    manager->config().settings.setBannerRefreshInterval(30);
    manager->config().settings.bannerPrecacheInterval = 5;
    const auto banner = attachedBanner(Mediator::applovin);
    const auto& group = banner->appLovinBanner()->banners().front();
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(shownView(*banner), group[0]->banner);
    EXPECT_EQ(requests("al_banner"), 1u);

    // A load event 10 s after the attach changes nothing.
    loop.advance(10s);
    // Sent by hand to imitate a load that ends early; the shown ad has to stay for its full
    // interval.
    banner->bannerDidLoadWith(Mediator::applovin);
    EXPECT_EQ(shownView(*banner), group[0]->banner);

    // The sibling starts loading 25 s after the attach and waits unshown.
    loop.advance(14900ms);
    // Lets a request sent too early show up in the count before it is compared.
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("al_banner"), 1u);
    loop.advance(100ms);
    // Waits on the network without moving the test clock, so the 25 s mark still holds for the
    // next steps.
    loop.runUntil([&] { return group[1]->isLoaded; });
    EXPECT_EQ(requests("al_banner"), 2u);
    EXPECT_EQ(shownView(*banner), group[0]->banner);

    loop.advance(4900ms);
    EXPECT_EQ(shownView(*banner), group[0]->banner);
    loop.advance(100ms);
    EXPECT_EQ(shownView(*banner), group[1]->banner);
    EXPECT_TRUE(group[0]->isShown && group[0]->isLoaded) << "the old buffer stays loaded";
    EXPECT_NE(TilvLog::fullLog().find("[ADS] [Banner] Refresh Time: 30\n"), std::string::npos);
}

TEST_F(BannerTests, UnshownBannersComeFirstOnlyWithARefreshInterval) {
    // Neither unit fills, so the flags set by hand below are the only loaded ads the selection can
    // find.
    setUnit("al_banner", 0, "AppLovin Exchange");
    setUnit("am_banner", 0, "AdMob Network");
    manager->config().settings.bannerMediationPriority = {Mediator::admob, Mediator::applovin};
    // AdMob leads the list but its ad was already shown, while AppLovin's is loaded and unshown.
    // With an interval the unshown ad wins, so AppLovin is picked; without one the order of the
    // list decides, so AdMob is.
    for (const auto& [refresh, expected] : std::vector<std::pair<std::optional<double>, Mediator>>{
             {30.0, Mediator::applovin}, {std::nullopt, Mediator::admob}}) {
        manager->config().settings.setBannerRefreshInterval(refresh);
        const auto banner = makeBanner();
        loop.runUntil([&] { return requests("al_banner") > 0 && requests("am_banner") > 0; });
        loop.runUntilIdle();
        // References to the adapters' own records: changing the flags here changes what
        // selectMediator() sees.
        auto& adMob = *banner->adMobBanner()->banners().front().front();
        auto& appLovin = *banner->appLovinBanner()->banners().front().front();
        adMob.isLoaded = adMob.isShown = true;
        appLovin.isLoaded = true;
        appLovin.isShown = false;
        banner->selectMediator(false);
        EXPECT_EQ(banner->mediator(), expected);
    }
}

// Both AppLovin and AdMob units could fill here, so it is the priority list alone that keeps the
// banner empty, even when a load event is sent by hand.
TEST_F(BannerTests, PriorityWithoutAServingMediatorNeverAttaches) {
    for (const auto& priority :
         std::vector<std::vector<Mediator>>{{Mediator::none}, {Mediator::amazon}}) {
        manager->config().settings.bannerMediationPriority = priority;
        const auto banner = makeBanner();
        loop.runUntilIdle();
        banner->bannerDidLoadWith(Mediator::applovin);
        EXPECT_EQ(banner->mediator(), Mediator::none);
        EXPECT_TRUE(banner->placeholder());
    }
}

TEST_F(BannerTests, AdMovedElsewhereBringsThePlaceholderBack) {
    const auto banner = attachedBanner(Mediator::applovin);
    auto delegate = std::make_shared<RecordingDelegate>();
    // Set after the attach, so the list of told mediators starts with what the moves below cause.
    banner->setDelegate(delegate);
    const auto elsewhere = sys::ui::make<sys::ui::View>();
    // Two moves that must be ignored: the first names a mediator that is not attached, the second
    // moves the ad into the banner it is already in.
    banner->bannerDidMoveTo(*elsewhere, Mediator::admob);
    banner->bannerDidMoveTo(*banner, Mediator::applovin);
    EXPECT_EQ(banner->mediator(), Mediator::applovin) << "other mediator or itself: nothing";
    // Now both conditions hold: the attached mediator's ad goes to a view other than the banner.
    banner->bannerDidMoveTo(*elsewhere, Mediator::applovin);
    EXPECT_EQ(banner->mediator(), Mediator::none);
    EXPECT_TRUE(banner->placeholder());
    // A single entry also proves that the two ignored moves told the delegate nothing.
    EXPECT_EQ(delegate->told, std::vector<Mediator>{Mediator::none});
}

TEST_F(BannerTests, WithoutAdsAfterAnAttachEachTickPutsAFreshPlaceholderInAndTellsTheDelegate) {
    manager->config().settings.setBannerRefreshInterval(30);
    const auto banner = attachedBanner(Mediator::applovin);
    auto delegate = std::make_shared<RecordingDelegate>();
    banner->setDelegate(delegate);
    // Set before the records are cleared, so a reload cannot bring an ad back while the test waits
    // for the ticks.
    setUnit("al_banner", 0, "AppLovin Exchange");
    const auto& group = banner->appLovinBanner()->banners().front();
    for (const auto& record : group) {
        // The ad was really served, so its flag is cleared by hand to leave the selection nothing
        // to attach.
        record->isLoaded = false;
    }
    const auto elsewhere = sys::ui::make<sys::ui::View>();
    banner->bannerDidMoveTo(*elsewhere, Mediator::applovin);
    const auto placeholder = banner->placeholder();
    ASSERT_TRUE(placeholder);
    // Taken after the move, so the difference later counts only the placeholders the ticks asked
    // for.
    const int asked = placeholders;

    // Past R every tick selects again, finds nothing, and runs the whole change of none.
    loop.advance(31s);
    loop.runUntilIdle();
    EXPECT_EQ(banner->mediator(), Mediator::none);
    ASSERT_TRUE(banner->placeholder());
    EXPECT_NE(banner->placeholder(), placeholder) << "a freshly provided placeholder";
    EXPECT_EQ(banner->placeholder()->superview().get(), banner.get());
    EXPECT_GT(placeholders, asked);
    const auto toldWithoutAds = delegate->told;
    // The move told the delegate once, and each placeholder made since then goes with one more
    // call. With 2 asked before and 3 now, that is 1 + 3 - 2 = 2 entries.
    EXPECT_EQ(toldWithoutAds.size(), static_cast<std::size_t>(1 + placeholders - asked));
    EXPECT_EQ(std::count(toldWithoutAds.begin(), toldWithoutAds.end(), Mediator::none),
              static_cast<std::ptrdiff_t>(toldWithoutAds.size()));

    // A newly loaded ad attaches at once.
    setUnit("al_banner", 1, "AppLovin Exchange");
    // Loads through the record itself instead of waiting for a tick, so the attach that follows
    // comes from the load event.
    group.front()->load(true);
    loop.runUntil([&] { return banner->mediator() == Mediator::applovin; });
    EXPECT_FALSE(banner->placeholder());
    EXPECT_EQ(delegate->told.back(), Mediator::applovin);
}

// Counts the loop's pending work to see timers that hasUpdateTimer() cannot tell apart: it would
// be true for two timers as well as for one.
TEST_F(BannerTests, PauseAndResumeKeepOneTimer) {
    manager->config().settings.setBannerRefreshInterval(30);
    // Without an ad the banner stays unattached, which keeps other work out of the pending count.
    setUnit("al_banner", 0, "AppLovin Exchange");
    const auto banner = makeBanner();
    // The failure reaches the app first: its answer on the loop would count as pending below.
    loop.runUntil([&] { return requests("al_banner") == 1; });
    waitForAdServerAnswers(loop);
    ASSERT_TRUE(banner->hasUpdateTimer());
    manager->pauseBanners();
    EXPECT_FALSE(banner->hasUpdateTimer());
    EXPECT_EQ(banner->mediator(), Mediator::none);
    // The baseline with the timer stopped. The first resume must raise it by exactly one, and the
    // second must leave it there.
    const std::size_t pendingWhilePaused = loop.pending();
    manager->resumeBanners();
    EXPECT_TRUE(banner->hasUpdateTimer());
    const std::size_t pendingAfterResume = loop.pending();
    EXPECT_EQ(pendingAfterResume, pendingWhilePaused + 1) << "one timer";
    manager->resumeBanners();
    EXPECT_EQ(loop.pending(), pendingAfterResume) << "a second resume starts no second timer";
}

TEST_F(BannerTests, WithoutRefreshIntervalResumeTurnsTheShownAdaptersReloadingOn) {
    const auto banner = attachedBanner(Mediator::applovin);
    // An unchecked cast, valid because AppLovin is attached and its banner view is the mediation
    // AdView.
    auto view = std::static_pointer_cast<sys::sdk::ads::mediation::AdView>(shownView(*banner));
    EXPECT_TRUE(view->isAutoRefreshing()) << "the load event put it on show before it ended";
    manager->pauseBanners();
    // Pausing has to reach the SDK's view as well: with no module timer to stop, that view would
    // go on reloading by itself.
    EXPECT_FALSE(view->isAutoRefreshing());
    manager->resumeBanners();
    EXPECT_TRUE(view->isAutoRefreshing());
    EXPECT_FALSE(banner->hasUpdateTimer());
}

// Without a refresh interval the module does not reload, so a failed load is made good by the
// SDK's view at its own next 30 s interval. The view stays the same throughout and only the ad
// inside it changes.
TEST_F(BannerTests, FailedReloadWithoutRefreshIntervalIsRecoveredByTheSdksOwnReloading) {
    const auto banner = attachedBanner(Mediator::applovin);
    manager->resumeBanners();
    const auto view = shownView(*banner);
    const std::string firstAd = view->served()->adID;
    // Drops the first ad's reports, so the final list holds those of the recovered ad alone.
    events.clear();

    setUnit("al_banner", 0, "AppLovin Exchange");
    loop.advance(30s);
    // Both conditions are needed: the count rises as soon as the server has the request, before
    // the answer is handled, and isLoading() is also false before the reload starts.
    loop.runUntil([&] { return requests("al_banner") == 2 && !view->isLoading(); });
    // A failed reload must not take the shown view out of the banner.
    EXPECT_EQ(shownView(*banner), view);

    setUnit("al_banner", 1, "AppLovin Exchange");
    loop.advance(30s);
    loop.runUntil([&] { return requests("al_banner") == 3 && !view->isLoading(); });
    loop.runUntilIdle();
    EXPECT_NE(view->served()->adID, firstAd);
    EXPECT_EQ(shownView(*banner), view);
    // The new ad is reported once although its view never left the banner, and the failed reload
    // added nothing.
    EXPECT_EQ(events, (Strings{"impression applovin AppLovin Exchange", "revenue applovin"}));
}

// What counts is whether an interval is present, not its length: absent to 30 rebuilds with two
// buffers, 30 to 60 keeps the records, and 60 to absent rebuilds with one.
TEST_F(BannerTests, PrecacheSettingRebuildsOnlyOnAChangeAndTakesTheOldAdOut) {
    const auto banner = attachedBanner(Mediator::applovin);
    // The adapter outlives the rebuilds; its groups are replaced, so they are read anew through it
    // for each check.
    const auto& adapter = *banner->appLovinBanner();
    ASSERT_EQ(adapter.banners().front().size(), 1u);
    manager->config().settings.setBannerRefreshInterval(30);
    EXPECT_EQ(adapter.banners().front().size(), 2u);
    EXPECT_FALSE(shownView(*banner)) << "no stale ad stays in the banner";
    // One request came from the first ad and one from the rebuilt first buffer; the second buffer
    // does not load right away.
    loop.runUntil([&] { return requests("al_banner") == 2; });
    const auto rebuilt = adapter.banners().front().front();
    manager->config().settings.setBannerRefreshInterval(60);
    EXPECT_EQ(adapter.banners().front().front(), rebuilt) << "present to present: no change";
    manager->config().settings.setBannerRefreshInterval(std::nullopt);
    EXPECT_EQ(adapter.banners().front().size(), 1u);
}

TEST_F(BannerTests, AdMobBannerReportsTheSdksImpressionAndPausesBannersWhileItsContentShows) {
    manager->config().settings.bannerMediationPriority = {Mediator::admob};
    // Gives the ad a screen to present its content from after the tap.
    manager->config().settings.viewControllerForPresenting = [this] { return root; };
    const auto banner = attachedBanner(Mediator::admob);
    loop.runUntilIdle();
    EXPECT_EQ(events, (Strings{"impression admob AdMob Network", "revenue admob"}));
    events.clear();
    // The tap goes to the drawn creative inside the ad view, as a user's would.
    const auto creative = sys::ui::testing::findView(shownView(*banner), "ad.creative");
    ASSERT_TRUE(creative);
    ASSERT_TRUE(sys::ui::testing::tap(*creative));
    loop.runUntil([&] { return root->presentedViewController() != nullptr; });
    loop.runUntilIdle();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "TilvAdsPauseBannerNotification");
    const auto close =
        sys::ui::testing::findView(root->presentedViewController()->view(), "ad.close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(sys::ui::testing::tap(*close));
    // The episode's end reloads the record and the banner shows the new ad.
    loop.runUntil([&] { return requests("am_banner") >= 2; });
    const auto& record = *banner->adMobBanner()->banners().front().front();
    // Waits for the reload to finish as well as for the attach, since the mediator could still be
    // AdMob from the ad before.
    loop.runUntil([&] { return record.isLoaded && banner->mediator() == Mediator::admob; });
    const auto pause = std::ranges::find(events, "TilvAdsPauseBannerNotification");
    const auto resume = std::ranges::find(events, "TilvAdsResumeBannerNotification");
    // Compares the first occurrence of each name, and checks both against the end first, because a
    // missing one would make the order meaningless.
    EXPECT_TRUE(pause != events.end() && resume != events.end() && pause < resume);
}

// A screen whose will-appear calls are counted, to see the previous implementation run.
class CountingController : public sys::ui::ViewController {
public:
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        // Counted after the base call, so a skipped or doubled call shows as a number other than
        // 1.
        ++willAppear;
    }
    int willAppear = 0;
};

// Stacks three screens: root with a banner, middle without one, top with another. Presenting top
// must activate its banner, and dismissing it must empty that banner and hand activation back to
// the one on root.
TEST_F(BannerTests, AppearanceHooksFollowThePresentingChain) {
    installAppearanceHooks();
    // Installed twice on purpose: the second call must not make the hooks act twice, which the
    // single activation below proves.
    installAppearanceHooks();
    manager->config().settings.setBannerRefreshInterval(30);
    const auto below = attachedBanner(Mediator::applovin);

    // A screen without a banner in between, and one with a banner on top.
    const auto middle = sys::ui::make<CountingController>();
    const auto top = sys::ui::make<CountingController>();
    const auto above =
        sys::ui::make<Banner>(sys::ui::Rect{{0, 0}, {320, 50}}, BannerFormat::banner, manager);
    top->view()->addSubview(above);
    root->present(middle, false);
    loop.runUntilIdle();
    EXPECT_EQ(middle->willAppear, 1) << "only the previous implementation ran";

    std::vector<const void*> activated;
    // Registered after the upper banner was made, because creating a banner posts an activation
    // too and would add an entry.
    auto token = sys::NotificationCenter::defaultCenter().addObserver(
        std::string(bannerActivatedNotification), nullptr,
        [&](const sys::Notification& notification) { activated.push_back(notification.object); });
    middle->present(top, false);
    loop.runUntilIdle();
    EXPECT_EQ(top->willAppear, 1);
    EXPECT_EQ(activated, std::vector<const void*>{above.get()}) << "once, though installed twice";
    loop.runUntil([&] { return above->mediator() == Mediator::applovin; });

    // Leaves only what the dismissal activates.
    activated.clear();
    top->dismiss(false);
    // The dismissal ends on the loop; draining it afterwards lets the appearance work finish
    // before the state is read.
    loop.runUntil([&] { return !middle->presentedViewController(); });
    loop.runUntilIdle();
    EXPECT_FALSE(above->hasUpdateTimer());
    EXPECT_EQ(above->mediator(), Mediator::none);
    EXPECT_TRUE(above->placeholder());
    // The search starts at middle, finds no banner there and goes on to root, which presented it.
    EXPECT_EQ(activated, std::vector<const void*>{below.get()})
        << "the nearest banner along the presenting chain";
    EXPECT_TRUE(below->hasUpdateTimer());
}

// The picture of a banner drawing its creative at the bottom of a screen; written to the folder of
// VELMORA_SCREENSHOT_DIR as ads-banner.png when that is set.
TEST_F(BannerTests, PictureOfABannerDrawingItsCreative) {
    const auto screen = sys::ui::make<sys::ui::View>(sys::ui::Rect{{0, 0}, {375, 160}});
    screen->setBackgroundColor(sys::ui::Color::sRGB(0.949, 0.949, 0.969, 1));
    const auto banner =
        sys::ui::make<Banner>(sys::ui::Rect{{0, 100}, {375, 60}}, BannerFormat::banner, manager);
    banner->setBackgroundColor(sys::ui::Color::sRGB(0.82, 0.82, 0.84, 1));
    screen->addSubview(banner);
    loop.runUntil([&] { return banner->mediator() == Mediator::applovin; });
    // Layout has to run before frames are read, or the positions below could be stale.
    screen->layoutIfNeeded();
    const auto creative = sys::ui::testing::findView(banner, "ad.creative");
    ASSERT_TRUE(creative);
    EXPECT_EQ(creative->frame().size, (sys::ui::Size{320, 50}));
    // The creative is centred in the banner: (375 - 320) / 2 = 27.5 across, and 100 + (60 - 50) /
    // 2 = 105 down in the screen's coordinates.
    EXPECT_EQ(creative->convert(creative->bounds(), screen.get()).origin,
              (sys::ui::Point{27.5, 105}));

    // Hides the fixture's member of the same name, so the picture stays apart from the server's
    // config.
    sys::testing::TemporaryFolder folder;
    const auto path = folder.path() / "ads-banner.png";
    sys::ui::testing::saveScreenshot(*screen, path, 2);
    // A floor that catches an almost empty file; a missing one makes file_size() throw, which
    // fails the test too.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // A variable that is set but empty counts as unset, so no picture lands in the working
    // directory.
    if (const char* shots = std::getenv("VELMORA_SCREENSHOT_DIR"); shots && *shots) {
        sys::ui::testing::saveScreenshot(*screen, std::filesystem::path(shots) / "ads-banner.png",
                                         3);
    }
}

} // namespace
} // namespace tilvane
