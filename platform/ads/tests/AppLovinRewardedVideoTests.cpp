/*
 * Plays AppLovin rewarded videos against the ad server on a test loop and checks what the caller
 * is told, in what order, and when a new ad is requested. Shows go through the manager's front,
 * and the answer lands both in a results vector and in the fixture's events, so its place among
 * pause, impression and resume can be compared. The server's request count tells a real load from
 * reuse of an ad the SDK's object already holds.
 */
#include "platform/ads/AppLovinRewardedVideo.hpp"
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "platform/ads/tests/AdServerFixture.hpp"

namespace tilvane {
namespace {

using namespace tilvane::testing;
using RewardedAd = sys::sdk::ads::mediation::RewardedAd;

// The amount starts at -1 so that a result nobody filled in differs from the 0 of a refused or
// failed show.
struct RewardResult {
    bool rewarded = false;
    std::optional<std::string> label;
    double amount = -1;
    friend bool operator==(const RewardResult&, const RewardResult&) = default;
};

class AppLovinRewardedVideoTests : public AdServerFixture {
protected:
    void SetUp() override {
        AdServerFixture::SetUp();
        // AppLovin stands alone in the list, so the front has no other mediator to fall back on.
        manager->config().settings.rewardedVideoMediationPriority = {Mediator::applovin};
    }
    // The cast is unchecked: it holds as long as the AppLovin mediator's rewarded video really is
    // an AppLovinRewardedVideo.
    AppLovinRewardedVideo& object() {
        return static_cast<AppLovinRewardedVideo&>(*manager->appLovin()->rewardedVideo());
    }
    // Shows through the front; each answer is recorded with the events seen before it.
    void show(std::vector<RewardResult>& results) {
        // The callback keeps a reference to results, so the vector must outlive the show, whose
        // answer may come only once the loop runs.
        manager->rewardedVideo().show(
            nullptr, {}, [&](bool rewarded, std::optional<std::string> label, double amount) {
                results.push_back({rewarded, label, amount});
                events.push_back("answer");
            });
    }
};

TEST_F(AppLovinRewardedVideoTests, RewardedThenClosedAnswersBeforeResumingAndReloading) {
    runModule([&] { return manager->rewardedVideo().isReady(); });
    events.clear();
    std::vector<RewardResult> results;
    show(results);
    std::vector<RewardResult> refused;
    show(refused);
    EXPECT_EQ(refused, (std::vector<RewardResult>{{false, std::nullopt, 0}}))
        << "a show under way answers a second at once";
    // The refused show also recorded an "answer", which would spoil the exact list compared below.
    events.clear();

    presentedAd();
    EXPECT_EQ(events, (Strings{"revenue", "pause", "impression"}))
        << "banners pause and the impression is reported when the video starts";
    EXPECT_EQ(reports.back().adFormat, "rewarded");
    // Sitting through the whole countdown earns the reward of 10 coins; the next test closes
    // without it and gets false.
    loop.advance(RewardedAd::countdown);
    tapClose();
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, (std::vector<RewardResult>{{true, "coins", 10.0}}));
    EXPECT_EQ(events.back(), "resume");
    EXPECT_EQ(events[events.size() - 2], "answer") << "the caller hears before the resume";
    EXPECT_FALSE(object().isReady()) << "closing reloads at once";
    loop.runUntil([&] { return object().isReady(); });
    EXPECT_EQ(requests("rewarded"), 2u);
}

TEST_F(AppLovinRewardedVideoTests, WithTheFlagOffTheShownObjectStaysAndNothingReloads) {
    runModule([&] { return manager->rewardedVideo().isReady(); });
    // Turned off after the first load, so the flag can affect only what follows the close.
    manager->config().settings.shouldUpdateRewardedVideos = false;
    std::vector<RewardResult> results;
    show(results);
    presentedAd();
    tapClose();
    loop.runUntil([&] { return !results.empty(); });
    // Gives a reload the chance to start, so that the count of 1 below means something.
    loop.runUntilIdle();
    EXPECT_EQ(results, (std::vector<RewardResult>{{false, std::nullopt, 0}})) << "closed early";
    EXPECT_TRUE(object().isReady());
    EXPECT_EQ(object().rewardedVideo(), RewardedAd::shared("rewarded"));
    EXPECT_EQ(requests("rewarded"), 1u);

    // The SDK's object is no longer ready: a later show answers false without showing.
    show(results);
    EXPECT_EQ(results.back(), (RewardResult{false, std::nullopt, 0}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AppLovinRewardedVideoTests, AFailedDisplayAnswersFalseThenResumesAndReloads) {
    runModule([&] { return manager->rewardedVideo().isReady(); });
    events.clear();
    sys::ui::Application::shared().removeAllWindows(); // nothing to present from
    std::vector<RewardResult> results;
    show(results);
    loop.runUntil([&] { return !results.empty(); });
    EXPECT_EQ(results, (std::vector<RewardResult>{{false, std::nullopt, 0}}));
    // The exact list also shows that no pause, impression or revenue was recorded, as no video
    // started.
    EXPECT_EQ(events, (Strings{"answer", "resume"}));
    // The update took the SDK's object again, which still holds its unshown ad.
    EXPECT_TRUE(object().isReady());
    EXPECT_EQ(requests("rewarded"), 1u);
}

// The loop does not run between the update and the check, so readiness has to come from the ad
// already held.
TEST_F(AppLovinRewardedVideoTests, AReadySharedAdMakesAnUpdateReadyWithoutALoad) {
    runModule([&] { return manager->rewardedVideo().isReady(); });
    object().update();
    EXPECT_TRUE(object().isReady());
    EXPECT_EQ(requests("rewarded"), 1u);
}

TEST_F(AppLovinRewardedVideoTests, FailedLoadsRetryEveryFiveSecondsWhileTheFlagIsOn) {
    emptyUnit("rewarded", "rewarded");
    runModule([&] { return requests("rewarded") == 1; });
    // The failure must reach the app before time moves, since the retry delay counts from there:
    // 4900 ms leaves one request, 4900 + 100 = 5000 ms brings the second.
    waitForAdServerAnswers(loop);
    loop.advance(std::chrono::milliseconds(4900));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("rewarded"), 1u);
    loop.advance(std::chrono::milliseconds(100));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("rewarded"), 2u);
    manager->config().settings.shouldUpdateRewardedVideos = false;
    // Two full delays, so a retry already scheduled when the flag went off would have come due.
    loop.advance(2 * AppLovinRewardedVideo::retryDelay);
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("rewarded"), 2u) << "no retry once the flag is off";
}

} // namespace
} // namespace tilvane
