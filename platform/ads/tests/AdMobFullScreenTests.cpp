/*
 * Drives the AdMob interstitial and rewarded video end to end against a local ad server, on a loop
 * whose clock the tests move by hand. A test first runs the module until an ad is ready, then
 * shows it through the manager's front, closes it with a tap, and reads the outcome from the
 * caller's callback. The fixture's record of banner notifications and reports gives the order of
 * events, and the server's own record gives the number of loads. Settings and ad units have to be
 * changed before the module runs, because the first loads start there.
 */
#include "platform/ads/AdMobInterstitial.hpp"
#include "platform/ads/AdMobRewardedVideo.hpp"
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "platform/ads/tests/AdServerFixture.hpp"
#include "system/ui/ImageView.hpp"

namespace tilvane {
namespace {

using namespace tilvane::testing;
using FullScreenAd = sys::sdk::ads::mobileads::FullScreenAd;

// The amount starts at -1 while a refusal carries 0, so a default record never equals a refused
// answer and the comparison proves that the callback supplied the values.
struct RewardResult {
    bool rewarded = false;
    std::optional<std::string> type;
    double amount = -1;
    friend bool operator==(const RewardResult&, const RewardResult&) = default;
};

class AdMobFullScreenTests : public AdServerFixture {
protected:
    // The base SetUp creates the manager, so the lists can only be set after it. With AdMob alone
    // in both lists, the fronts' readiness cannot come from the AppLovin part, which the base
    // configures as well.
    void SetUp() override {
        AdServerFixture::SetUp();
        AdsManagerConfig::Settings& settings = manager->config().settings;
        settings.interstitialMediationPriority = {Mediator::admob};
        settings.rewardedVideoMediationPriority = {Mediator::admob};
    }
    // Usable only after the module has run, since the AdMob manager does not exist before. The
    // cast is unchecked and relies on the base fixture building the real objects, not fakes.
    AdMobInterstitial& interstitial() {
        return static_cast<AdMobInterstitial&>(*manager->adMob()->interstitial());
    }
    AdMobRewardedVideo& rewarded() {
        return static_cast<AdMobRewardedVideo&>(*manager->adMob()->rewardedVideo());
    }
    // The callback keeps a reference to the vector, so the vector must live until the answer has
    // come. The result of show is ignored because a refusal also arrives through the callback.
    void showRewarded(std::vector<RewardResult>& results) {
        manager->rewardedVideo().show(
            root, {}, [&](bool rewarded, std::optional<std::string> type, double amount) {
                results.push_back({rewarded, type, amount});
            });
    }
};

TEST_F(AdMobFullScreenTests, InterstitialShownFromTheFrontsPresenterAndClosed) {
    runModule([&] { return manager->interstitial().isReady(); });
    events.clear();
    std::vector<bool> results;
    // The answer goes into the same list as the notifications, which lets one comparison settle
    // whether the resume came before it.
    ASSERT_TRUE(manager->interstitial().show(root, {}, [&](bool r) {
        results.push_back(r);
        events.push_back("answer");
    }));
    std::vector<bool> refused;
    // This call goes to the wrapper itself, past the front. The loop does not run before the
    // check, so the refusal must come inside the call.
    interstitial().show(root, {}, [&](bool r) { refused.push_back(r); });
    EXPECT_EQ(refused, std::vector<bool>{false}) << "a show under way answers a second at once";

    const auto screen = presentedAd();
    EXPECT_TRUE(sys::ui::testing::find<sys::ui::ImageView>(screen, "ad.creative"));
    EXPECT_EQ(events, (Strings{"pause", "impression", "revenue"}));
    // One show gives two reports, the impression first and the revenue second, in step with the
    // last two events.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].mediatorName, "admob");
    EXPECT_EQ(reports[0].adFormat, "standard");
    EXPECT_EQ(reports[0].networkName, "GADMAdapterTest");
    EXPECT_EQ(reports[1].precision, "precise");
    EXPECT_EQ(reports[1].revenue, 0.004);
    EXPECT_TRUE(results.empty());

    tapClose();
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(events, (Strings{"pause", "impression", "revenue", "resume", "answer"}))
        << "the banners resume before the caller hears";
    EXPECT_EQ(refused.size(), 1u) << "the refused caller is not called again";
    EXPECT_FALSE(interstitial().ad()) << "the wrapper dropped the shown ad";
    // Readiness can only come back through a fresh load, so the server counts two requests: one
    // from the run and one after the close.
    loop.runUntil([&] { return manager->interstitial().isReady(); });
    EXPECT_EQ(requests("admob_interstitial"), 2u) << "the next ad loaded after the show";
    EXPECT_EQ(impressions("admob_interstitial"), 1);
}

TEST_F(AdMobFullScreenTests, FailedPresentationAnswersFalseWithoutBannerCalls) {
    runModule([&] { return manager->interstitial().isReady(); });
    events.clear();
    std::vector<bool> results;
    // Without a presenter the show is still accepted and returns true; the failure comes through
    // the callback. No pause was posted, so no resume may follow either.
    ASSERT_TRUE(manager->interstitial().show(nullptr, {}, [&](bool r) { results.push_back(r); }));
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(events.empty());
}

TEST_F(AdMobFullScreenTests, RewardOnlyWhenTheCountdownEndsOnScreen) {
    runModule([&] { return manager->rewardedVideo().isReady(); });
    std::vector<RewardResult> results;

    showRewarded(results);
    presentedAd();
    // The clock moves by exactly the countdown, the boundary at which the reward is already
    // earned. The second show below stops one second short of it and earns nothing.
    loop.advance(FullScreenAd::rewardCountdown);
    tapClose();
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results.back(), (RewardResult{true, "coins", 10}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].adFormat, "rewarded");

    loop.runUntil([&] { return manager->rewardedVideo().isReady(); });
    showRewarded(results);
    std::vector<RewardResult> refused;
    showRewarded(refused);
    EXPECT_EQ(refused, (std::vector<RewardResult>{{false, std::nullopt, 0}}));
    loop.advance(FullScreenAd::rewardCountdown - std::chrono::seconds(1));
    tapClose();
    // The first show's answer is still in the list, so waiting for a non-empty list would end at
    // once.
    loop.runUntil([&] { return results.size() == 2; });
    EXPECT_EQ(results.back(), (RewardResult{false, std::nullopt, 0})) << "closed too early";
    EXPECT_EQ(refused.size(), 1u);
}

TEST_F(AdMobFullScreenTests, FailedLoadsRetryEveryFiveSecondsWhileTheFlagIsOn) {
    // The units must be emptied before the run, which sends the first requests.
    emptyUnit("admob_interstitial", "interstitial");
    emptyUnit("admob_rewarded", "rewarded");
    // Empty units never make a front ready, so the wait looks at the request counts instead.
    runModule(
        [&] { return requests("admob_interstitial") == 1 && requests("admob_rewarded") == 1; });
    waitForAdServerAnswers(loop);
    // The retry counts from the moment the failure was heard: at 4900 ms there is still one
    // request, and 100 ms more makes 5000 ms and brings the second.
    loop.advance(std::chrono::milliseconds(4900));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("admob_interstitial"), 1u);
    EXPECT_EQ(requests("admob_rewarded"), 1u);
    loop.advance(std::chrono::milliseconds(100));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("admob_interstitial"), 2u);
    EXPECT_EQ(requests("admob_rewarded"), 2u);

    manager->interstitial().invalidateAndStop();
    manager->rewardedVideo().invalidateAndStop();
    // Two whole delays pass, so a retry left pending from the second failure would have shown up
    // as a third request.
    loop.advance(2 * AdMobInterstitial::retryDelay);
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("admob_interstitial"), 2u) << "no retry once the flag is off";
    EXPECT_EQ(requests("admob_rewarded"), 2u);
    std::vector<RewardResult> results;
    showRewarded(results);
    EXPECT_EQ(results, (std::vector<RewardResult>{{false, std::nullopt, 0}}));
}

TEST_F(AdMobFullScreenTests, NotInThePriorityListNeverLoadsAndReadinessIsToldOncePerChange) {
    // Replaces the list from SetUp before the run. The interstitial front then becomes ready
    // through AppLovin, which shows that loading went on while AdMob's unit got no request.
    manager->config().settings.interstitialMediationPriority = {Mediator::applovin};
    runModule(
        [&] { return manager->interstitial().isReady() && manager->rewardedVideo().isReady(); });
    EXPECT_EQ(requests("admob_interstitial"), 0u);

    class Recorder : public ReadinessObserver {
    public:
        void readinessChanged(bool ready, Mediator mediator) override {
            EXPECT_TRUE(sys::isMainThread());
            told.emplace_back(ready, mediator);
        }
        std::vector<std::pair<bool, Mediator>> told;
    };
    const auto recorder = std::make_shared<Recorder>();
    rewarded().attach(recorder);
    // The second attach is deliberate: an observer registered twice must still hear each change
    // once, which gives two entries below and not four.
    rewarded().attach(recorder);
    ASSERT_TRUE(rewarded().isReady());
    // Setting the value it already has tells nobody. The update then takes readiness away and
    // loads again, which accounts for the false and the true in the record.
    rewarded().setIsReady(true);
    rewarded().update();
    loop.runUntil([&] { return rewarded().isReady(); });
    EXPECT_EQ(recorder->told, (std::vector<std::pair<bool, Mediator>>{{false, Mediator::admob},
                                                                      {true, Mediator::admob}}));
}

} // namespace
} // namespace tilvane
