// The platform start-up: one call at launch finds the configuration file shipped with the app
// ("TilvPlatformsConfig"), decrypts and decodes it, starts the analytics service and the ads
// module from it once each, and from then on forwards application events to them.
#pragma once

#include "platform/config/AdsModule.hpp"
#include "platform/config/PlatformsConfig.hpp"
#include "platform/config/PlatformsDelegates.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/DeviceInfoStore.hpp"
#include "platform/device/MethodReplacement.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/sdk/appservices/AppServices.hpp"
#include "system/ui/Application.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tilvane {

// Why the configuration file could not be loaded; the message names the file and never shows
// the key.
class PlatformsLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Platforms : public MethodObject,
                  public sys::sdk::MessagingDelegate,
                  public std::enable_shared_from_this<Platforms> {
public:
    using Config = PlatformsConfig;
    using Environment = PlatformsEnvironment;

    static constexpr const char* configurationResourceName = "TilvPlatformsConfig";
    // The setting that holds the configuration key (16 lower-case hexadecimal characters).
    static constexpr const char* keySettingName = "VELMORA_PLATFORMS_KEY";

    struct Flags {
        bool isRunned = false;
        bool isFacebookRunned = false;
        bool isFirebaseRunned = false;
        bool isADSRunned = false;
        bool isAuthRunned = false;
        bool isConsentRunned = false;
        bool isForegroundLaunchProcesssed = false;
    };

    struct Services {
        // Where the configuration resource is looked up: the app bundle's folder.
        std::filesystem::path resourceFolder;
        sys::sdk::AppServices& appServices;
        sys::ui::Application& application;
        sys::NotificationCenter& notificationCenter;
        DeviceInfoStore& store;
        const Device& device;
        // The user-notification centre, when the app has one.
        std::shared_ptr<UserNotificationCenterAccess> userNotificationCenter;
        // The ads module; absent until the ads orchestration gives one.
        std::shared_ptr<AdsModule> adsModule;
        // The app declares scenes ("UIApplicationSceneManifest" in its info values).
        bool usesScenes = false;
    };

    // The process-wide start-up over the app's bundle, services and stores.
    static std::shared_ptr<Platforms> sharedInstance();
    static std::shared_ptr<Platforms> make(Services services);
    explicit Platforms(Services services);

    // The library's version: "version" of "Tilvane_Platforms_Info.json" in the resource bundle
    // "Tilvane_Platforms_Tilvane_Platforms.bundle" of the app's bundle; "unknown" when any of
    // them is missing. Read once.
    static const std::string& version();
    static std::string versionIn(const std::filesystem::path& resourceFolder);

    // The configuration key of the setting; nothing when it is not set.
    static std::optional<std::string> configurationKeySetting();
    // Reads and decodes the configuration file: with a key, UTF-8 Base64 text of the AES
    // ciphertext; without one, the JSON document itself. The key of a decrypted configuration
    // is recorded as a mask. Throws PlatformsLoadError naming the file.
    static std::shared_ptr<Config> loadConfiguration(const std::filesystem::path& resourceFolder,
                                                     const std::optional<std::string>& key);

    // The run operations; each stops the program when the file is missing or cannot be loaded.
    void run();
    void runWithKey(const std::optional<std::string>& key, Environment environment);
    void runWithKey(const std::optional<std::string>& key,
                    const sys::ui::LaunchOptions& launchOptions, Environment environment);
    void runWithConfig(std::shared_ptr<Config> config, const sys::ui::LaunchOptions& launchOptions,
                       Environment environment);

    // The service starts (once each per process).
    void runFirebaseWith(const FirebaseConfig& section);
    void runAdsWith(const ADSConfig& section);

    // The app's own part for the stored environment.
    std::optional<FreeFormObject> appConfig() const;
    const Flags& flags() const { return flags_; }
    std::shared_ptr<Config> config() const { return config_; }
    Environment environment() const { return environment_; }

    void setDelegate(std::weak_ptr<PlatformsDelegate> delegate) { delegate_ = std::move(delegate); }
    void setFirebaseDelegate(std::weak_ptr<PlatformsFirebaseDelegate> delegate) {
        firebaseDelegate_ = std::move(delegate);
    }
    void setAdsDelegate(std::weak_ptr<PlatformsAdsDelegate> delegate) {
        adsDelegate_ = std::move(delegate);
    }
    void setAdsModule(std::shared_ptr<AdsModule> module) {
        services_.adsModule = std::move(module);
    }

    // Application events.
    void willEnterForeground();
    void didBecomeActive() {}
    void willResignActive() {}
    void didEnterBackground();
    void willTerminate() {}
    bool willOpenWithUrl(const std::string& url, const sys::JSONNode& options);
    bool continueUserActivity(const UserActivity& activity);
    // The token as lower-case hexadecimal through TilvLog (off by default), then to the
    // messaging service.
    void didRegisterForRemoteNotificationsWith(const sys::Data& token);
    void messagingDidReceiveRegistrationToken(const std::optional<std::string>& token) override;
    void userNotificationCenterDidReceiveResponse(const std::function<void()>& completion);
    void userNotificationCenterWillPresent(
        const std::function<void(NotificationPresentationOption)>& completion);
    // Hooks the scene delegate's URL-context and user-activity handlers.
    void connectWithSceneDelegate(const std::shared_ptr<MethodObject>& sceneDelegate);

    MethodClass& methodClass() const override;

private:
    void loadAndStore(const std::optional<std::string>& key, Environment environment);
    // False when no configuration was given or stored and a whole run, after-run step
    // included, took place instead.
    bool store(std::shared_ptr<Config> config, Environment environment);
    void afterRun();
    void adsRunStep();
    void installForwarding();
    void joinUserNotificationCenter();
    void hookResponseHandler(MethodObject& notificationDelegate);

    Services services_;
    std::weak_ptr<PlatformsDelegate> delegate_;
    std::weak_ptr<PlatformsFirebaseDelegate> firebaseDelegate_;
    std::weak_ptr<PlatformsAdsDelegate> adsDelegate_;
    Flags flags_;
    std::shared_ptr<Config> config_;
    Environment environment_ = Environment::appstore;
    std::vector<sys::NotificationToken> observers_;
};

} // namespace tilvane
