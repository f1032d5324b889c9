/*
 * Checks how the manager's interstitial and rewarded video fronts choose among mediators, report
 * readiness and pass on show, drop and update calls. The fixture hands the manager a factory of
 * fake preloading objects and keeps the same objects, so a test changes a fake's readiness, acts
 * on the front and then reads the fake's record. Changes travel from fake to front to
 * RecordingOutput, filtered by the priority list in the settings. The run has to complete before
 * the fakes are used, because the factory fills their slots.
 */
#include "platform/ads/AdsManager.hpp"
#include "platform/ads/tests/FakePreloadingAd.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

using namespace tilvane::testing;
using Strings = std::vector<std::string>;

// Keeps the values in the order told, so a test can check both the number of changes and their
// direction. It does not record which front spoke.
class RecordingOutput : public FrontOutput {
public:
    void readinessChanged(bool ready) override { told.push_back(ready); }
    std::vector<bool> told;
};

// A manager whose two mediators have started (offline), with fake preloading objects.
class FullScreenFrontsTests : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("VELMORA_AD_SERVER");
        manager =
            AdsManager::make({[] { return std::string("denied"); }, [] { return std::string(); },
                              [this](AdsManager&, Mediator mediator) {
                                  // The comparison serves as the index: AdMob gives 1 and any
                                  // other mediator 0, the same rule inter() and rewarded() use to
                                  // find the fakes again.
                                  auto& slot = objects[mediator == Mediator::admob];
                                  slot = {std::make_shared<FakeInterstitial>(mediator),
                                          std::make_shared<FakeRewardedVideo>(mediator)};
                                  // Returned by value, but the copy shares the pointers: the
                                  // manager and the fixture work on the same two fakes.
                                  return slot;
                              }});
        manager->config().mediation.appLovin = AdsManagerConfig::AppLovinConfig{};
        manager->config().mediation.adMob = AdsManagerConfig::AdMobConfig{};
        bool completed = false;
        manager->run([&] { completed = true; });
        // The run completes through the loop, so the fakes and fronts are touched after this wait.
        loop.runUntil([&] { return completed; });
        settings().interstitialMediationPriority = {Mediator::applovin, Mediator::admob};
        settings().rewardedVideoMediationPriority = {Mediator::applovin, Mediator::admob};
        // One output listens to both fronts, so a test that checks told has to change a single
        // front before the check.
        manager->interstitial().attach(output);
        manager->rewardedVideo().attach(output);
    }
    AdsManagerConfig::Settings& settings() { return manager->config().settings; }
    FakeInterstitial& inter(Mediator m) {
        // The downcast holds because the factory put a FakeInterstitial there. Before the run the
        // pointer is null and must not be dereferenced.
        return static_cast<FakeInterstitial&>(*objects[m == Mediator::admob].interstitial);
    }
    FakeRewardedVideo& rewarded(Mediator m) {
        return static_cast<FakeRewardedVideo&>(*objects[m == Mediator::admob].rewardedVideo);
    }

    sys::TestMainLoop loop;
    std::array<MediatorObjects, 2> objects;
    std::shared_ptr<AdsManager> manager;
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    std::shared_ptr<sys::ui::ViewController> presenter = sys::ui::make<sys::ui::ViewController>();
};

TEST_F(FullScreenFrontsTests, InterstitialShowsThroughTheFirstReadyMediatorOfTheList) {
    inter(Mediator::applovin).setIsReady(true);
    inter(Mediator::admob).setIsReady(true);
    std::vector<bool> results;
    EXPECT_TRUE(manager->interstitial().show(presenter, {}, [&](bool r) { results.push_back(r); }));
    EXPECT_EQ(inter(Mediator::applovin).calls, Strings{"show"});
    EXPECT_EQ(inter(Mediator::applovin).presenters[0], nullptr) << "AppLovin takes no presenter";
    EXPECT_TRUE(inter(Mediator::admob).calls.empty());

    // Smaato heads the list but has no object here, so the front passes over it to AdMob, although
    // AppLovin is still ready outside the list.
    settings().interstitialMediationPriority = {Mediator::smaato, Mediator::admob};
    EXPECT_TRUE(manager->interstitial().show(presenter, {}, [&](bool r) { results.push_back(r); }));
    EXPECT_EQ(inter(Mediator::admob).presenters, std::vector{presenter});

    // Only AppLovin is ready but the list names AdMob alone.
    inter(Mediator::admob).setIsReady(false);
    settings().interstitialMediationPriority = {Mediator::admob};
    EXPECT_FALSE(manager->interstitial().isReady());
    EXPECT_FALSE(
        manager->interstitial().show(presenter, {}, [&](bool r) { results.push_back(r); }));
    // The refused show also calls its completion, with false, so there is one result for each of
    // the three calls.
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
}

TEST_F(FullScreenFrontsTests, ReadinessIsToldOncePerChange) {
    inter(Mediator::applovin).setIsReady(true);
    inter(Mediator::admob).setIsReady(true); // still ready: nothing told
    // AdMob is still ready, so the front stays ready and tells nothing; the false comes with the
    // next line, when the last ready object goes.
    inter(Mediator::applovin).setIsReady(false);
    inter(Mediator::admob).setIsReady(false);
    manager->interstitial().attach(output); // a second addition changes nothing
    inter(Mediator::admob).setIsReady(true);
    EXPECT_EQ(output->told, (std::vector<bool>{true, false, true}));
    // The front is already ready through AdMob, so this write is no change and the count stays at
    // 3.
    manager->interstitial().setIsReady(true);
    EXPECT_EQ(output->told.size(), 3u) << "writing the value held tells nobody";
}

TEST_F(FullScreenFrontsTests, RewardedShowNeedsTheFrontReadyFirst) {
    using Reward = std::tuple<bool, std::optional<std::string>, double>;
    std::vector<Reward> rewards;
    const auto record = [&](bool earned, std::optional<std::string> type, double amount) {
        rewards.emplace_back(earned, type, amount);
    };
    // The object is ready, but no readiness change reached the front yet.
    settings().rewardedVideoMediationPriority = {Mediator::none};
    rewarded(Mediator::admob).setIsReady(true);
    settings().rewardedVideoMediationPriority = {Mediator::admob};
    manager->rewardedVideo().show(presenter, {}, record);
    EXPECT_TRUE(rewarded(Mediator::admob).calls.empty());

    // Asks the front to work out its readiness from the current list; the fake will not tell
    // again, as its value has not changed.
    manager->rewardedVideo().updateReadiness();
    manager->rewardedVideo().show(presenter, {}, record);
    EXPECT_EQ(rewarded(Mediator::admob).presenters, std::vector{presenter});
    // The refused show still answers, with no reward type and amount 0; the second carries the
    // fake's fixed reward.
    EXPECT_EQ(rewards, (std::vector<Reward>{{false, std::nullopt, 0}, {true, "coins", 10}}));
}

TEST_F(FullScreenFrontsTests, InvalidateDropsAdsAndStopTurnsPreloadingOff) {
    inter(Mediator::applovin).setIsReady(true);
    ASSERT_TRUE(manager->interstitial().isReady());
    manager->interstitial().invalidate();
    EXPECT_FALSE(manager->interstitial().isReady());
    EXPECT_EQ(output->told, (std::vector<bool>{true, false}));
    // Every mediator's object is dropped, including AdMob's, which was not ready. The preloading
    // setting checked below stays on, unlike after invalidateAndStop().
    EXPECT_EQ(inter(Mediator::applovin).calls, Strings{"dropAd"});
    EXPECT_EQ(inter(Mediator::admob).calls, Strings{"dropAd"});
    EXPECT_TRUE(settings().shouldUpdateIntertstitials);

    manager->rewardedVideo().invalidateAndStop();
    EXPECT_FALSE(settings().shouldUpdateRewardedVideos);
    manager->rewardedVideo().startUpdating();
    EXPECT_TRUE(settings().shouldUpdateRewardedVideos);
    EXPECT_EQ(rewarded(Mediator::applovin).calls, (Strings{"dropAd", "update"}));
    EXPECT_EQ(rewarded(Mediator::admob).calls, (Strings{"dropAd", "update"}));
}

TEST(FullScreenFrontsWithoutManagersTests, NothingToShowBeforeTheRun) {
    const auto manager = AdsManager::make(AdsManager::deviceEnvironment());
    manager->config().settings.interstitialMediationPriority = {Mediator::applovin};
    manager->interstitial().startUpdating();
    manager->interstitial().invalidate();
    // Starts as true so that the false checked below can come only from the completion, called
    // before show() returns.
    bool result = true;
    EXPECT_FALSE(manager->interstitial().show(nullptr, {}, [&](bool r) { result = r; }));
    EXPECT_FALSE(result);
}

} // namespace
} // namespace tilvane
