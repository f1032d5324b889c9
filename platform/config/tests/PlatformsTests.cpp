/*
 * Drives Platforms from a configuration file on disk to its running services. The fixture writes
 * an encrypted file into a temporary folder, and make builds a Platforms over the fixture's
 * services. A run then loads the file, sets up Firebase, copies the ads section and hooks the
 * delegates' handlers. Recording objects keep the calls they receive, so the tests can compare
 * their order. Handlers live in method tables that belong to classes, so a hook stays in place for
 * later objects of the class. Work queued on the loop waits until a test calls runUntilIdle.
 */
#include "platform/config/Cipher.hpp"
#include "platform/config/Platforms.hpp"
#include "platform/device/TilvLog.hpp"
#include "system/foundation/Hex.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/security/SecureRandom.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace tilvane {
namespace {

using Env = PlatformsEnvironment;

// The ads module as the platform sees it, recording what it is asked.
struct RecordingAds : AdsModule {
    AdsManagerConfig configuration;
    std::vector<std::string> calls;
    // Hands out the member itself, so what the platform writes through the reference can be read
    // back from configuration.
    AdsManagerConfig& config() override { return configuration; }
    void run(std::function<void()> completion) override {
        calls.push_back("run");
        // Completes at once, so whatever waits for the ads start continues inside this call.
        completion();
    }
    void startSession() override { calls.push_back("startSession"); }
    void endSession() override { calls.push_back("endSession"); }
};

// An application delegate whose handlers live in the method table, one class per test.
struct AppDelegate : sys::ui::ApplicationDelegate, MethodObject {
    explicit AppDelegate(MethodClass& c)
        : class_(c) {}
    MethodClass& methodClass() const override { return class_; }
    // Only a reference, so the table must outlive the delegate. The tests pass function-local
    // statics, and as hooks stay in a table, each test uses a class of its own.
    MethodClass& class_;
};

std::string randomKey() {
    // Eight random bytes become a key of 16 hex digits. A further call supplies the wrong key
    // where a test needs one.
    sys::Data bytes(8);
    sys::security::randomCopyBytes(bytes.size(), bytes.data());
    return sys::hexString(bytes);
}

// One unit for each device family, so the string that arrives shows which one was picked.
constexpr const char* unit = R"({"iphone":"phone","ipad":"pad"})";

// The sample holds cases the copy has to deal with: "none" and a repeated "admob" in the priority,
// "Impression" in the wrong case, applovin without header bidding, and admob with a rewarded slot
// only. Its dev part has just an ads section, so any other section has to come from the main part.
std::string configuration() {
    return std::string(R"({"platforms":{"appstore":{"configs":{
        "firebase":{"googleAppID":"app-id","gcmSenderID":"sender","apiKey":"api"},
        "ads_v2":{"settings":{"banner_mediation_priority":["admob","none","applovin","admob"],
                              "reportable_events":["impression","Impression","ilrd"]},
                  "mediation":{"applovin":{"ad_units":{"banners":[)") +
           unit + R"(],"native":)" + unit +
           R"(}},"admob":{"ad_units":{},"header_bidding":{"amazon":{"rewarded_slot":)" + unit +
           R"(}}}},"networks":{"pubmatic":{"store_url":"store"}}}}},
        "dev":{"configs":{"ads_v2":{"settings":{"test_mode":true},"mediation":{},"networks":{}}}}},
        "app":{"appstore":{"configs":{"keys":{"providers":{"mathpix":{"appID":"id"}}}}}}})";
}

class PlatformsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object is shared by the whole process. Clearing its delegate before and
        // after each test keeps one test's delegate from being hooked in the next.
        sys::ui::Application::shared().setDelegate(nullptr);
        writeConfiguration(configuration(), key_);
    }
    void TearDown() override { sys::ui::Application::shared().setDelegate(nullptr); }

    void writeConfiguration(const std::string& json, const std::optional<std::string>& key) {
        // The file is truncated, so a test can replace what SetUp wrote. The stream closes on
        // return, which means a load that follows sees the complete content.
        std::ofstream file(folder_.path() / Platforms::configurationResourceName,
                           std::ios::binary | std::ios::trunc);
        // With a key the text is encrypted first; without one the JSON is written as it is.
        file << (key ? encryptData(sys::dataFromString(json), *key) : json);
    }

    std::shared_ptr<Platforms> make(const char* model = "iPhone13,3") {
        DeviceProfile profile;
        profile.modelIdentifier = model;
        // Each Device is allocated on its own, so its address stays the same when a later make
        // call grows the vector.
        devices_.push_back(std::make_unique<Device>(
            profile, Device::Services{store_, identifiers_, tracking_, loop_, std::nullopt, {}}));
        // centre_ and ads_ are read at this point, so a test that wants its own objects must
        // assign them before it calls make.
        return Platforms::make(Platforms::Services{folder_.path(), appServices_,
                                                   sys::ui::Application::shared(), center_, store_,
                                                   *devices_.back(), centre_, ads_, false});
    }

    // The order of these members matters. store_ is built from keychain_, and identifiers_ from
    // tracking_, so the sources come first. devices_ comes after everything a Device is given, and
    // is therefore destroyed before it.
    sys::TestMainLoop loop_;
    sys::testing::TemporaryFolder folder_;
    std::string key_ = randomKey();
    sys::security::KeychainStore keychain_;
    DeviceInfoStore store_{sys::UserDefaults::inMemory(), keychain_, "test"};
    sys::privacy::TrackingAuthorization tracking_;
    sys::privacy::DeviceIdentifiers identifiers_{tracking_};
    std::vector<std::unique_ptr<Device>> devices_;
    sys::sdk::AppServices appServices_;
    sys::NotificationCenter center_;
    // Empty unless a test assigns it, so most tests run without a notification centre.
    std::shared_ptr<UserNotificationCenterAccess> centre_;
    std::shared_ptr<RecordingAds> ads_ = std::make_shared<RecordingAds>();
};

TEST_F(PlatformsTest, LoadFailuresNameTheFileAndNeverTheKey) {
    // The loaded model records that a key was used, but holds a placeholder instead of the key
    // itself.
    EXPECT_EQ(Platforms::loadConfiguration(folder_.path(), key_)->key, "<redacted>");
    // Returns an empty string when the load succeeds, so an unexpected success fails the
    // comparisons below.
    const auto message = [&](const std::optional<std::string>& key) {
        try {
            Platforms::loadConfiguration(folder_.path(), key);
            return std::string();
        } catch (const PlatformsLoadError& error) {
            return std::string(error.what());
        }
    };
    // The file is encrypted and no key is given, which the message shows as a dash in the key's
    // place.
    EXPECT_TRUE(
        message(std::nullopt).starts_with("Fail to decrypt TilvPlatformsConfig with key: -. "));
    const std::string wrong = randomKey();
    EXPECT_TRUE(
        message(wrong).starts_with("Fail to decrypt TilvPlatformsConfig with key: <redacted>. "));
    // Searches the whole message, since the prefix check above says nothing about the details that
    // follow it.
    EXPECT_EQ(message(wrong).find(wrong), std::string::npos);

    // The ciphertext and the key are both right, but the added newline alone makes decryption
    // fail. Tools that end a file with a line break would therefore spoil it.
    writeConfiguration(encryptData(sys::dataFromString("{}"), key_) + "\n", std::nullopt);
    EXPECT_NE(message(key_).find("Could not decrypt data with given key"), std::string::npos);
    writeConfiguration("{}", std::nullopt);
    // A plain file loads without a key, and the model then has no key, not even the placeholder.
    EXPECT_EQ(Platforms::loadConfiguration(folder_.path(), std::nullopt)->key, std::nullopt);
    std::filesystem::remove(folder_.path() / Platforms::configurationResourceName);
    EXPECT_EQ(message(key_), "could not find TilvPlatformsConfig file");
}

TEST_F(PlatformsTest, VersionComesFromTheLibrarysResourceBundle) {
    EXPECT_EQ(Platforms::versionIn(folder_.path()), "unknown");
    const auto bundle = folder_.path() / "Tilvane_Platforms_Tilvane_Platforms.bundle";
    std::filesystem::create_directories(bundle);
    // The temporary stream closes at the end of the statement, so the file is complete when
    // versionIn reads it. The version here is a number, and only a string is accepted, so the
    // result stays "unknown".
    std::ofstream(bundle / "Tilvane_Platforms_Info.json") << R"({"version":2})";
    EXPECT_EQ(Platforms::versionIn(folder_.path()), "unknown");
    std::ofstream(bundle / "Tilvane_Platforms_Info.json") << R"({"version":"3.1.0"})";
    EXPECT_EQ(Platforms::versionIn(folder_.path()), "3.1.0");
}

// A scene delegate whose URL handler is its own.
struct SceneDelegate : MethodObject {
    MethodClass& methodClass() const override {
        // One table for all instances, created on the first call.
        static MethodClass c("TestSceneDelegate");
        return c;
    }
};

TEST_F(PlatformsTest, SceneDelegatesKeepTheirHandlersAndAreHookedOnce) {
    auto scene = std::make_shared<SceneDelegate>();
    int opened = 0;
    scene->methodClass().define<selectors::SceneOpenURLContexts>(
        selectors::sceneOpenURLContextsSelector,
        [&](MethodObject&, const std::vector<URLContext>& contexts) {
            opened += static_cast<int>(contexts.size());
        });
    const auto platforms = make();
    platforms->connectWithSceneDelegate(scene);
    // The second connection must change nothing for the app: its handler still sees the two
    // contexts once, giving 2, not 0 as if it had been replaced or 4 as if it had run twice.
    platforms->connectWithSceneDelegate(scene);
    scene->send<selectors::SceneOpenURLContexts>(
        selectors::sceneOpenURLContextsSelector,
        std::vector<URLContext>{{"app://a", {}, {}, false}, {"app://b", {}, {}, false}});
    EXPECT_EQ(opened, 2);
    // The class never defined this handler, so connecting has added it.
    EXPECT_TRUE(scene->respondsTo(selectors::sceneContinueUserActivitySelector));
}

TEST_F(PlatformsTest, AMissingFileStopsTheRun) {
    std::filesystem::remove(folder_.path() / Platforms::configurationResourceName);
    const auto platforms = make();
    // loadConfiguration throws for a missing file, but runWithKey ends the process. The death test
    // runs it in a child process and matches the text on standard error.
    EXPECT_DEATH(platforms->runWithKey(key_, Env::appstore), "could not find TilvPlatformsConfig");
}

TEST_F(PlatformsTest, FirstRunStartsEverythingOnceAndLaterRunsOnlyWarn) {
    const auto platforms = make();
    auto delegate = std::make_shared<PlatformsDelegate>();
    int didRun = 0;
    // Called before the configuration is used: the key "api" from the file is changed here, and
    // the app services must receive "replaced".
    delegate->platformsWillRunWith = [](const std::shared_ptr<PlatformsConfig>& config) {
        config->firebaseConfig->apiKey = "replaced";
        return config;
    };
    delegate->platformsDidRunWith = [&](const std::shared_ptr<PlatformsConfig>&) { ++didRun; };
    platforms->setDelegate(delegate);

    // The flags are already set when the call returns, including the one for ads, although the ads
    // module's own run is still waiting on the loop.
    platforms->runWithKey(key_, {}, Env::appstore);
    EXPECT_TRUE(platforms->flags().isRunned && platforms->flags().isFirebaseRunned &&
                platforms->flags().isADSRunned && platforms->flags().isForegroundLaunchProcesssed);
    EXPECT_EQ(appServices_.calls(),
              (std::vector<std::string>{"configure", "installationID", "setMessagingDelegate"}));
    EXPECT_EQ(appServices_.options()->apiKey, "replaced");
    EXPECT_EQ(didRun, 1);
    // The ads start waits behind the launch; the foreground launch already started a session.
    EXPECT_EQ(ads_->calls, std::vector<std::string>{"startSession"});
    loop_.runUntilIdle();
    EXPECT_EQ(ads_->calls, (std::vector<std::string>{"startSession", "run"}));
    ASSERT_TRUE(platforms->appConfig());
    EXPECT_TRUE(platforms->appConfig()->contains("providers"));

    TilvLogSettings::setIsEnabled(true);
    ::testing::internal::CaptureStdout();
    // A second run on the same object. Standard output must hold the Firebase warning and nothing
    // else; the ads warnings are looked up in the full log instead.
    platforms->runWithKey(key_, Env::appstore);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARNING: Firebase already runned - run call ignored.\n");
    TilvLogSettings::setIsEnabled(false);
    const std::string log = TilvLog::fullLog();
    std::size_t warnings = 0;
    // Each search starts one character after the last hit, so every occurrence is counted once and
    // the loop ends at npos.
    for (auto at = log.find("[ADS] WARNING: AdsModule already runned"); at != std::string::npos;
         at = log.find("[ADS] WARNING: AdsModule already runned", at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 2u);
    // The did-run callback fires for the repeated run too, but the services see nothing new: still
    // three app service calls, and still two ads calls after the loop has run.
    EXPECT_EQ(didRun, 2);
    EXPECT_EQ(appServices_.calls().size(), 3u);
    loop_.runUntilIdle();
    EXPECT_EQ(ads_->calls.size(), 2u);
}

TEST_F(PlatformsTest, RunWithoutConfigurationLoadsThePlainFileAndRunsTheAfterStepOnce) {
    // Replaces the encrypted file from SetUp with plain text, because the run below is given no
    // key.
    writeConfiguration(configuration(), std::nullopt);
    const auto platforms = make();
    EXPECT_EQ(platforms->appConfig(), std::nullopt);
    auto delegate = std::make_shared<PlatformsDelegate>();
    int didRun = 0;
    delegate->platformsDidRunWith = [&](const std::shared_ptr<PlatformsConfig>&) { ++didRun; };
    platforms->setDelegate(delegate);
    ::testing::internal::CaptureStdout();
    // A null configuration on the first run means that the file is loaded from the folder. The
    // empty output shows that a first run gives no "already runned" warning.
    platforms->runWithConfig(nullptr, {}, Env::dev);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(didRun, 1);
    ASSERT_TRUE(platforms->config());
    EXPECT_EQ(platforms->environment(), Env::dev);

    // Later, no configuration keeps the stored one and takes the new environment.
    const auto stored = platforms->config();
    ::testing::internal::CaptureStdout();
    platforms->runWithConfig(nullptr, {}, Env::appstore);
    ::testing::internal::GetCapturedStdout();
    // The same pointer, so the later run kept the stored object and did not load the file again.
    EXPECT_EQ(platforms->config(), stored);
    EXPECT_EQ(platforms->environment(), Env::appstore);
    EXPECT_EQ(didRun, 2);
}

TEST_F(PlatformsTest, CopiesTheAdsSectionForTheDevice) {
    for (const char* model : {"iPhone13,3", "iPad7,1"}) {
        // A new recorder for each model, set before make, so that nothing copied for the phone is
        // still there when the tablet is checked.
        ads_ = std::make_shared<RecordingAds>();
        const auto platforms = make(model);
        const auto config = Platforms::loadConfiguration(folder_.path(), key_);
        // Called directly, without a full run. The loop is not run either, so the copied settings
        // can be checked while the module has received no calls.
        platforms->runAdsWith(*config->adsConfig);
        const AdsManagerConfig& ads = ads_->configuration;
        const std::string expected = std::string(model).starts_with("iPad") ? "pad" : "phone";
        // "none" is left out, while the order and the second "admob" are kept, so four entries
        // become three.
        EXPECT_EQ(ads.settings.bannerMediationPriority,
                  (std::vector<Mediator>{Mediator::admob, Mediator::applovin, Mediator::admob}));
        // "Impression" matches no event because the case differs, and it is skipped without an
        // error. Were it accepted, impression would appear twice.
        EXPECT_EQ(ads.settings.reportableEvents,
                  (std::vector<AdsManagerConfig::AnalyticsEventType>{
                      AdsManagerConfig::AnalyticsEventType::impression,
                      AdsManagerConfig::AnalyticsEventType::ilrd}));
        ASSERT_TRUE(ads.mediation.appLovin && ads.mediation.adMob);
        EXPECT_EQ(ads.mediation.appLovin->adUnits.banners, std::vector<std::string>{expected});
        EXPECT_EQ(ads.mediation.appLovin->adUnits.native, expected);
        // Header bidding is always there, slots only where the section has them.
        ASSERT_TRUE(ads.mediation.appLovin->headerBidding);
        // applovin has no header_bidding in the sample, yet the amazon object is there with its
        // slots empty. admob has one slot, which gets the string for the device.
        EXPECT_FALSE(ads.mediation.appLovin->headerBidding->amazon->bannerSlot);
        EXPECT_EQ(ads.mediation.adMob->headerBidding->amazon->rewardedSlot, expected);
        EXPECT_FALSE(ads.networks.amazon);
        EXPECT_EQ(ads.networks.pubMatic->storeUrl, "store");
        // Without an ads delegate or a window, a fresh presenter.
        EXPECT_TRUE(ads.settings.viewControllerForPresenting());
        EXPECT_EQ(ads.settings.bannerPlaceholder(), nullptr);
        EXPECT_TRUE(ads_->calls.empty());
    }
}

TEST_F(PlatformsTest, DevelopmentRunsPickSectionsPerPart) {
    const auto platforms = make();
    platforms->runWithKey(key_, Env::dev);
    // The dev ads section sets test_mode, so it was chosen over the main one. dev has no firebase
    // section, so the app id below comes from the main part.
    EXPECT_TRUE(ads_->configuration.settings.isTestMode);
    EXPECT_EQ(appServices_.options()->googleAppID, "app-id");
}

TEST_F(PlatformsTest, ForwardsAppDelegateHandlersAfterThePreviousOnes) {
    static MethodClass delegateClass("ForwardingAppDelegate");
    std::vector<std::string> order;
    // Returns false on purpose: the combined answer checked later is true, so the app's result
    // does not decide it.
    delegateClass.define<selectors::OpenURL>(
        selectors::openURLSelector, [&](MethodObject&, const std::string&, const sys::JSONNode&) {
            order.push_back("app openURL");
            return false;
        });
    delegateClass.define<selectors::DidReceiveRemoteNotification>(
        selectors::didReceiveRemoteNotificationSelector,
        [&](MethodObject&, const sys::JSONNode&,
            const std::function<void(BackgroundFetchResult)>& done) {
            order.push_back("app silent push");
            // The app's handler completes the push itself, so the hook must not complete it a
            // second time.
            done(BackgroundFetchResult::failed);
        });
    auto appDelegate = std::make_shared<AppDelegate>(delegateClass);
    sys::ui::Application::shared().setDelegate(appDelegate);
    const auto platforms = make();
    platforms->runWithKey(key_, Env::appstore);
    // A second start-up on the same class adds no second pair of handlers.
    make()->runWithKey(key_, Env::appstore);

    // Two runs have hooked the class by now. The app's handler must still run exactly once for a
    // URL.
    EXPECT_EQ(appDelegate->send<selectors::OpenURL>(
                  selectors::openURLSelector, std::string("app://x"), sys::JSONNode::object()),
              true);
    EXPECT_EQ(order, std::vector<std::string>{"app openURL"});
    // The app has no such handler, so the answer comes from the hook alone. The completion passed
    // is empty, and calling an empty std::function throws, so the hook must manage without it.
    EXPECT_EQ(appDelegate->send<selectors::ContinueUserActivity>(
                  selectors::continueUserActivitySelector, UserActivity{"a", {}},
                  std::function<void(const std::vector<std::string>&)>{}),
              true);

    std::vector<BackgroundFetchResult> results;
    const std::function<void(BackgroundFetchResult)> done = [&](BackgroundFetchResult r) {
        results.push_back(r);
    };
    // No platform delegate is set yet, so the "failed" reported by the app's own handler is the
    // only result.
    appDelegate->send<selectors::DidReceiveRemoteNotification>(
        selectors::didReceiveRemoteNotificationSelector, sys::JSONNode::object(), done);
    auto delegate = std::make_shared<PlatformsDelegate>();
    delegate->didReceiveSilentPushWithUserInfo = [](const sys::JSONNode&) {
        return BackgroundFetchResult::newData;
    };
    platforms->setDelegate(delegate);
    // With a delegate that answers silent pushes, its newData is the single result and the app's
    // handler is not called. order therefore stays at two entries: one URL and the first push.
    appDelegate->send<selectors::DidReceiveRemoteNotification>(
        selectors::didReceiveRemoteNotificationSelector, sys::JSONNode::object(), done);
    EXPECT_EQ(results, (std::vector<BackgroundFetchResult>{BackgroundFetchResult::failed,
                                                           BackgroundFetchResult::newData}));
    EXPECT_EQ(order.size(), 2u);

    // The token goes to the messaging service; its line only through the logger, off here.
    ::testing::internal::CaptureStdout();
    appDelegate->send<selectors::DidRegisterForRemoteNotifications>(
        selectors::didRegisterForRemoteNotificationsSelector, sys::Data{0x0a, 0xff});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(appServices_.apnsToken(), (sys::Data{0x0a, 0xff}));
    TilvLogSettings::setIsEnabled(true);
    // Sent again with logging on, so that the token reaches the log as hex: the bytes 0x0a and
    // 0xff become "0aff", with the leading zero kept.
    appDelegate->send<selectors::DidRegisterForRemoteNotifications>(
        selectors::didRegisterForRemoteNotificationsSelector, sys::Data{0x0a, 0xff});
    TilvLogSettings::setIsEnabled(false);
    EXPECT_NE(TilvLog::fullLog().find("[Notification Token] 0aff"), std::string::npos);
}

TEST_F(PlatformsTest, OpenCompletionHandlersAreAlwaysCalled) {
    static MethodClass delegateClass("BareAppDelegate");
    auto appDelegate = std::make_shared<AppDelegate>(delegateClass);
    sys::ui::Application::shared().setDelegate(appDelegate);

    // The test does not keep the returned pointer. The push below goes through the hook in the
    // delegate's class table.
    make()->runWithKey(key_, Env::appstore);
    int completions = 0;
    appDelegate->send<selectors::DidReceiveRemoteNotification>(
        selectors::didReceiveRemoteNotificationSelector, sys::JSONNode::object(),
        std::function<void(BackgroundFetchResult)>([&](BackgroundFetchResult r) {
            // Neither the app nor a platform delegate handles the push, so the hook itself must
            // complete it, once and with noData.
            EXPECT_EQ(r, BackgroundFetchResult::noData);
            ++completions;
        }));
    EXPECT_EQ(completions, 1);
}

// A user-notification centre whose delegate setter is a method of its class.
struct Centre : UserNotificationCenterAccess {
    // The setter is defined inside the initialiser of a static, so it enters the table once
    // however often the class is asked for. Being a table method, it can be hooked, which is how
    // the platform learns of delegates set later.
    static MethodClass& centreClass() {
        static MethodClass c("TestNotificationCenter");
        static const bool defined = [] {
            c.define<selectors::SetDelegate>(
                selectors::setDelegateSelector,
                [](MethodObject& centre, const std::shared_ptr<MethodObject>& delegate) {
                    // The cast relies on this table being used by Centre objects only.
                    static_cast<Centre&>(centre).delegate_ = delegate;
                });
            return true;
        }();
        (void)defined;
        return c;
    }
    MethodClass& methodClass() const override { return centreClass(); }
    std::shared_ptr<MethodObject> delegate() const override { return delegate_; }
    std::shared_ptr<MethodObject> delegate_;
};

struct NotificationDelegate : MethodObject {
    MethodClass& methodClass() const override {
        // The table starts empty, so a response handler found on this class must have been added
        // by the platform.
        static MethodClass c("TestNotificationDelegate");
        return c;
    }
};

TEST_F(PlatformsTest, JoinsTheNotificationCentreAndCoversLaterDelegates) {
    static MethodClass delegateClass("AppDelegateWithCentre");
    sys::ui::Application::shared().setDelegate(std::make_shared<AppDelegate>(delegateClass));
    auto centre = std::make_shared<Centre>();
    // Must come before make, which passes centre_ on.
    centre_ = centre;
    const auto platforms = make();
    platforms->runWithKey(key_, Env::appstore);
    // No delegate at first: the platform becomes it, and answers at once.
    ASSERT_EQ(centre->delegate(), platforms);
    int completions = 0;
    const std::function<void()> done = [&] { ++completions; };
    centre->delegate()->send<selectors::DidReceiveNotificationResponse>(
        selectors::didReceiveNotificationResponseSelector, std::string("open"), done);
    EXPECT_EQ(completions, 1);

    // The app's delegate set later has no handler of its own: the hook still completes.
    auto appDelegate = std::make_shared<NotificationDelegate>();
    // Goes through the method table, not straight to delegate_, because a direct assignment would
    // bypass the hooked setter and leave the new delegate without handlers.
    centre->send<selectors::SetDelegate>(selectors::setDelegateSelector, appDelegate);
    EXPECT_EQ(centre->delegate(), appDelegate);
    appDelegate->send<selectors::DidReceiveNotificationResponse>(
        selectors::didReceiveNotificationResponseSelector, std::string("open"), done);
    EXPECT_EQ(completions, 2);
    // A null delegate has no class to hook, but it must still reach the original setter. The
    // centre ends up empty, and the platform does not take the place again.
    centre->send<selectors::SetDelegate>(selectors::setDelegateSelector,
                                         std::shared_ptr<MethodObject>());
    EXPECT_EQ(centre->delegate(), nullptr);
}

TEST_F(PlatformsTest, RegistrationTokensAreStoredAndPassedOn) {
    const auto platforms = make();
    platforms->runWithKey(key_, Env::appstore);
    appServices_.deliverRegistrationToken("token-1");
    // No Firebase delegate is set yet, so storing the token does not depend on one.
    EXPECT_EQ(store_.info<std::string>(InfoField::Case::fcmToken), "token-1");
    auto firebase = std::make_shared<PlatformsFirebaseDelegate>();
    std::string told;
    firebase->firebaseDidReceive = [&](const std::string& token) { told = token; };
    platforms->setFirebaseDelegate(firebase);
    appServices_.deliverRegistrationToken("token-2");
    EXPECT_EQ(told, "token-2");
    // A missing token does not clear the store: the last real one, "token-2", remains.
    appServices_.deliverRegistrationToken(std::nullopt);
    EXPECT_EQ(store_.info<std::string>(InfoField::Case::fcmToken), "token-2");
}

TEST_F(PlatformsTest, BackgroundAndForegroundDriveAdsSessionsOnlyOnceStarted) {
    const auto platforms = make();
    // Called before any run, so there is no session to end and the ads module must not be touched.
    platforms->didEnterBackground();
    EXPECT_TRUE(ads_->calls.empty());
    platforms->runWithKey(key_, Env::appstore);
    // The run itself started the first session; the two notifications then end it and start
    // another. "run" is not in the list because the loop is never run here.
    center_.post(std::string(sys::ui::ApplicationNotification::didEnterBackground));
    center_.post(std::string(sys::ui::ApplicationNotification::willEnterForeground));
    EXPECT_EQ(ads_->calls,
              (std::vector<std::string>{"startSession", "endSession", "startSession"}));
}

// The configuration the app ships decodes with the key of the setting, when the setting is given.
TEST(ShippedConfiguration, DecryptsAndDecodesWithTheKeyOfTheSetting) {
    const auto key = Platforms::configurationKeySetting();
    // Without the setting the test is skipped, not failed, so the suite can also run where the key
    // is not available.
    if (!key) {
        GTEST_SKIP() << "The setting " << Platforms::keySettingName << " is not set.";
    }
    const auto config = Platforms::loadConfiguration(VELMORA_RESOURCES_DIR, key);
    EXPECT_TRUE(config->firebaseConfig);
    EXPECT_TRUE(config->adsConfig);
    // ASSERT, because the next line dereferences the app part.
    ASSERT_TRUE(config->appConfig);
    EXPECT_TRUE(config->appConfig->contains("providers"));
}

} // namespace
} // namespace tilvane
