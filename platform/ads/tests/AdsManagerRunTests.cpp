/*
 * Checks what a run of the ads manager does to the mediation, mobile ads and bidding SDKs, and how
 * the fronts follow the mediators' ad objects. The SDKs start offline and the ad objects are fakes
 * whose readiness the tests set by hand. A test makes a manager, fills in its configuration, runs
 * it and turns the loop until the completion arrives. The SDKs keep their state in process-wide
 * singletons, so each test starts by resetting them. Sessions, the shared instance, the provider
 * functions and the module version are checked without a run.
 */
#include "platform/ads/AdsManager.hpp"
#include "platform/ads/tests/FakePreloadingAd.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/bidding/Bidders.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"
#include "system/sdk/ads/mobileads/MobileAds.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace tilvane {
namespace {

using namespace tilvane::testing;
namespace bidding = sys::sdk::ads::bidding;
using MediationSdk = sys::sdk::ads::mediation::Sdk;

// Counts what the fronts tell their outputs.
class RecordingOutput : public FrontOutput {
public:
    // Keeps repeated values too, so an empty list proves that the front said nothing at all.
    void readinessChanged(bool ready) override { told.push_back(ready); }
    std::vector<bool> told;
};

class AdsManagerRunTests : public ::testing::Test {
protected:
    // The absent flag is cleared first because the next line uses the shared instance. One test
    // calls this again between its passes, so it must stay repeatable.
    void SetUp() override {
        ::unsetenv("VELMORA_AD_SERVER"); // the SDKs start offline
        MediationSdk::setSharedInstanceAbsent(false);
        MediationSdk::shared()->reset();
        sys::sdk::ads::mobileads::MobileAds::shared().reset();
        bidding::AmazonAds::reset();
        bidding::PubMatic::reset();
        bidding::AudienceNetwork::reset();
    }

    // The status is captured by value because the function outlives this call.
    std::shared_ptr<AdsManager> make(std::string status = "authorized") {
        return AdsManager::make({[status] { return status; }, [] { return std::string("IDFA-1"); },
                                 [this](AdsManager&, Mediator mediator) {
                                     // The fixture and the manager share these objects, so setting
                                     // readiness through the fixture reaches the very object the
                                     // fronts listen to. A later run replaces the stored pair.
                                     auto objects = MediatorObjects{
                                         std::make_shared<FakeInterstitial>(mediator),
                                         std::make_shared<FakeRewardedVideo>(mediator)};
                                     (mediator == Mediator::applovin ? appLovin : adMob) = objects;
                                     return objects;
                                 }});
    }
    // An empty part is enough to make the run start that mediator's SDK; without a part the start
    // is skipped, as the default configuration test shows.
    static void configureMediators(AdsManager& manager) {
        manager.config().mediation.appLovin = AdsManagerConfig::AppLovinConfig{};
        manager.config().mediation.adMob = AdsManagerConfig::AdMobConfig{};
    }
    // Valid only after the run has asked the factory for this mediator; before that the stored
    // pointer is null. The unchecked cast holds because the factory above builds nothing but
    // fakes.
    FakeInterstitial& interstitialOf(Mediator mediator) {
        return static_cast<FakeInterstitial&>(
            *(mediator == Mediator::applovin ? appLovin : adMob).interstitial);
    }
    FakeRewardedVideo& rewardedOf(Mediator mediator) {
        return static_cast<FakeRewardedVideo&>(
            *(mediator == Mediator::applovin ? appLovin : adMob).rewardedVideo);
    }

    sys::TestMainLoop loop;
    MediatorObjects appLovin;
    MediatorObjects adMob;
};

TEST_F(AdsManagerRunTests, DefaultConfigurationCompletesOnceOnTheMainLoopAfterTheRun) {
    const auto manager = make();
    auto output = std::make_shared<RecordingOutput>();
    // Attached before the run, so that anything told during it would be recorded.
    manager->interstitial().attach(output);
    manager->rewardedVideo().attach(output);
    int completions = 0;
    manager->run([&] {
        EXPECT_TRUE(sys::isMainThread());
        ++completions;
    });
    // Without mediator parts both starts complete inside the call.
    EXPECT_TRUE(manager->appLovin() && manager->adMob());
    EXPECT_EQ(completions, 0) << "the completion never runs inside run";
    loop.runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(manager->interstitial().isReady() || manager->rewardedVideo().isReady());
    EXPECT_TRUE(output->told.empty());
    // No network is configured, so the run must leave the bidding SDKs untouched.
    EXPECT_FALSE(bidding::AmazonAds::lastInitialization());
    EXPECT_FALSE(bidding::PubMatic::applicationInfo());
    EXPECT_FALSE(MediationSdk::shared()->isInitialized());
    EXPECT_EQ(MediationSdk::shared()->mediationProvider(), "") << "no SDK setting touched";
}

TEST_F(AdsManagerRunTests, MediatorsStartOneAfterTheOtherAndTheFrontsFollowThem) {
    const auto manager = make();
    configureMediators(*manager);
    // AdMob leads the priority list, yet AppLovin starts first below: the list orders the showing
    // of ads, not the start of the mediators.
    manager->config().settings.interstitialMediationPriority = {Mediator::admob,
                                                                Mediator::applovin};
    bool completed = false;
    manager->run([&] { completed = true; });
    EXPECT_TRUE(manager->appLovin());
    EXPECT_FALSE(manager->adMob()) << "AdMob waits for the AppLovin start";
    loop.runUntil([&] { return completed; });
    ASSERT_TRUE(manager->adMob());
    EXPECT_TRUE(MediationSdk::shared()->isInitialized());
    EXPECT_TRUE(sys::sdk::ads::mobileads::MobileAds::shared().isStarted());
    EXPECT_EQ(MediationSdk::shared()->mediationProvider(), "max");
    // The test never sets the mute option, so this is its default reaching the SDK. The list of
    // test devices stays empty because test mode is off, although the environment has an
    // identifier to give.
    EXPECT_TRUE(MediationSdk::shared()->settings().isMuted);
    EXPECT_TRUE(MediationSdk::shared()->settings().testDeviceAdvertisingIdentifiers.empty());

    // The fronts were attached to both mediators' objects.
    interstitialOf(Mediator::applovin).setIsReady(true);
    // One ready mediator anywhere in the list is enough: AdMob comes first and is not ready,
    // AppLovin comes second and is, so the front is ready.
    EXPECT_TRUE(manager->interstitial().isReady());
    interstitialOf(Mediator::applovin).setIsReady(false);
    EXPECT_FALSE(manager->interstitial().isReady());
    rewardedOf(Mediator::admob).setIsReady(true);
    EXPECT_FALSE(manager->rewardedVideo().isReady()) << "admob is not in the default list";
    manager->config().settings.rewardedVideoMediationPriority = {Mediator::admob};
    // The fake is already ready, so it goes to false and back to give the front a change to judge
    // by the new list.
    rewardedOf(Mediator::admob).setIsReady(false);
    rewardedOf(Mediator::admob).setIsReady(true);
    EXPECT_TRUE(manager->rewardedVideo().isReady());

    // A second run makes new managers.
    const auto firstAppLovin = manager->appLovin();
    // Without this reset the wait below would end at once on the first run's completion.
    completed = false;
    manager->run([&] { completed = true; });
    loop.runUntil([&] { return completed; });
    // The old manager is still held, so a new one cannot have been given the same address, and
    // different pointers mean different objects.
    EXPECT_NE(manager->appLovin(), firstAppLovin);
}

TEST_F(AdsManagerRunTests, TestModeAndBiddingSdkSetUp) {
    for (const bool testMode : {false, true}) {
        // The framework calls SetUp once per test, so the second pass needs its own reset;
        // otherwise it could read what the first pass left in the SDKs.
        SetUp();
        const auto manager = make();
        configureMediators(*manager);
        AdsManagerConfig& config = manager->config();
        // This one setting feeds several SDK options. With true, the Amazon test flags and the
        // verbose logging are on and the test device list is "IDFA-1"; with false, they are off
        // and the list is empty.
        config.settings.isTestMode = testMode;
        config.settings.isSoundMuted = false;
        config.networks.amazon = AdsManagerConfig::AmazonConfig{"amazon-key", false};
        config.networks.pubMatic = AdsManagerConfig::PubMaticConfig{"https://store.example/app"};
        bool completed = false;
        manager->run([&] { completed = true; });
        loop.runUntil([&] { return completed; });

        const auto amazon = bidding::AmazonAds::lastInitialization();
        // Stops the test here if nothing was initialized, since the lines below dereference the
        // value.
        ASSERT_TRUE(amazon);
        EXPECT_EQ(amazon->appKey, "amazon-key");
        EXPECT_EQ(amazon->adNetwork, 5);
        EXPECT_EQ(amazon->configuration.logLevel, testMode ? 2 : 7);
        EXPECT_EQ(amazon->configuration.isTestMode, testMode);
        EXPECT_EQ(amazon->configuration.isStoreAttributionTestMode, testMode);
        // The MRAID policy, the versions and the network number are the same in both passes; they
        // do not depend on test mode.
        EXPECT_EQ(amazon->configuration.mraidPolicy, 3);
        EXPECT_EQ(amazon->configuration.supportedMraidVersions,
                  (std::vector<std::string>{"1.0", "2.0", "3.0"}));
        EXPECT_FALSE(amazon->configuration.usesGeolocation);
        EXPECT_EQ(bidding::PubMatic::applicationInfo()->storeURL, "https://store.example/app");

        const auto& settings = MediationSdk::shared()->settings();
        // The value set above must get through, because the default is muted.
        EXPECT_FALSE(settings.isMuted);
        EXPECT_EQ(settings.isVerboseLoggingEnabled, testMode);
        EXPECT_EQ(settings.testDeviceAdvertisingIdentifiers,
                  testMode ? std::vector<std::string>{"IDFA-1"} : std::vector<std::string>{});
    }
}

TEST_F(AdsManagerRunTests, UnparsableStoreUrlAndAbsentSdkInstanceSkipTheirSetUp) {
    const auto manager = make();
    configureMediators(*manager);
    // A store address that does not parse skips the PubMatic set-up, and the run still completes.
    manager->config().networks.pubMatic = AdsManagerConfig::PubMaticConfig{"not a url"};
    MediationSdk::setSharedInstanceAbsent(true);
    bool completed = false;
    manager->run([&] { completed = true; });
    // With no SDK instance there is no start to wait for, so AdMob's manager exists before the
    // loop has turned, unlike in the ordinary run.
    EXPECT_TRUE(manager->adMob()) << "the AppLovin run completed inside the call";
    loop.runUntil([&] { return completed; });
    // Restored before the shared instance is read below.
    MediationSdk::setSharedInstanceAbsent(false);
    EXPECT_FALSE(bidding::PubMatic::applicationInfo());
    EXPECT_FALSE(MediationSdk::shared()->isInitialized());
}

TEST_F(AdsManagerRunTests, TrackingFlagOnlyForAuthorized) {
    // The SDKs are not reset between passes. The authorized pass comes first and leaves the flag
    // on, so each later status has to turn it off.
    for (const char* status : {"authorized", "not_determined", "denied", "restricted", "unknown"}) {
        const auto manager = make(status);
        // An empty completion is allowed.
        manager->run({});
        loop.runUntilIdle();
        EXPECT_EQ(bidding::AudienceNetwork::advertiserTrackingEnabled(),
                  std::string(status) == "authorized")
            << status;
    }
}

TEST_F(AdsManagerRunTests, SessionsPostOneBannerNotificationEach) {
    const auto manager = make();
    std::vector<std::string> posted;
    std::vector<sys::NotificationToken> tokens;
    for (const auto name : {pauseBannerNotification, resumeBannerNotification}) {
        tokens.push_back(sys::NotificationCenter::defaultCenter().addObserver(
            std::string(name), nullptr, [&](const sys::Notification& notification) {
                // Observers get the name alone, with neither an object nor user info.
                EXPECT_EQ(notification.object, nullptr);
                EXPECT_TRUE(notification.userInfo.empty());
                posted.push_back(notification.name);
            }));
    }
    // Sessions need no run before them. The notifications are posted inside the calls, since the
    // loop never turns here: the start posts the resume and the end posts the pause.
    manager->startSession();
    manager->endSession();
    EXPECT_EQ(posted, (std::vector<std::string>{std::string(resumeBannerNotification),
                                                std::string(pauseBannerNotification)}));
}

TEST_F(AdsManagerRunTests, SharedInstanceAndItsConfigurationAreOne) {
    AdsManager::shared()->config().settings.isTestMode = true;
    const std::shared_ptr<AdsModule> module = AdsManager::shared();
    EXPECT_TRUE(module->config().settings.isTestMode);
    // Comparing addresses proves that both ways lead to one configuration and not to equal copies.
    EXPECT_EQ(&module->config(), &AdsManager::shared()->config());
    // The shared instance outlives this test, so the flag is put back for the tests that follow.
    AdsManager::shared()->config().settings.isTestMode = false;
}

TEST_F(AdsManagerRunTests, PresenterAndPlaceholderAreAskedAtEveryCall) {
    const auto manager = make();
    EXPECT_EQ(manager->bannerPlaceholder(), nullptr);
    int asked = 0;
    manager->config().settings.bannerPlaceholder = [&] {
        ++asked;
        return sys::ui::make<sys::ui::View>();
    };
    // Two calls give two different views, so the placeholder is neither cached nor shared between
    // callers.
    EXPECT_NE(manager->bannerPlaceholder(), manager->bannerPlaceholder());
    EXPECT_EQ(asked, 2);
    const auto presenter = sys::ui::make<sys::ui::ViewController>();
    manager->config().settings.viewControllerForPresenting = [&] { return presenter; };
    EXPECT_EQ(manager->viewControllerForPresenting(), presenter);
}

TEST(AdsModuleVersionTests, ReadFromTheResourceBundleElseUnknown) {
    EXPECT_EQ(AdsManager::moduleVersion(sys::Bundle::at(VELMORA_RESOURCES_DIR, std::nullopt)),
              "1.0.0");
    sys::testing::TemporaryFolder folder{"ads-version"};
    const auto bundle = folder.path() / "Tilvane_AdsModule_Tilvane_AdsModule.bundle";
    const auto info = bundle / "Tilvane_AdsModule_Info.json";
    // Opens the bundle anew at each call, so the folder and file created between the checks are
    // seen.
    const auto versionIn = [&] {
        return AdsManager::moduleVersion(sys::Bundle::at(folder.path(), std::nullopt));
    };
    EXPECT_EQ(versionIn(), "unknown") << "no resource bundle";
    std::filesystem::create_directories(bundle);
    EXPECT_EQ(versionIn(), "unknown") << "no info file";
    // The three texts lack the version, give it as a number instead of a string, and are not JSON;
    // each must fall back to "unknown".
    for (const char* text : {R"({"build": "7"})", R"({"version": 2})", "not json"}) {
        // The temporary stream truncates the file left by the previous text and is closed at the
        // end of the statement, so the whole text is on disk before it is read.
        std::ofstream(info) << text;
        EXPECT_EQ(versionIn(), "unknown") << text;
    }
}

} // namespace
} // namespace tilvane
