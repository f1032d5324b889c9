// The application delegate: the launch sequence in its fixed order (platform start-up,
// notification-centre delegate, bootstrap, launch window, the post-launch closure 2 s later, the
// launch deep link), the hand-over to the app flow, the life-cycle callbacks and the answers to
// the ads module.
#pragma once

#include "Velmora/App/AppBuildSettings.hpp"
#include "Velmora/App/DeepLinkManager.hpp"
#include "Velmora/App/StartWrapton.hpp"
#include "Velmora/App/TorvSetupAndAppFlowCoordinator.hpp"
#include "Velmora/Debug/DebugMenuPages.hpp"
#include "platform/config/Platforms.hpp"
#include "system/notifications/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/adnetworks/AdNetworkPrivacy.hpp"
#include "system/sdk/appservices/AppServices.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class AppDelegate;
class MainViewController;
class OnboardingCoordinator;

// What the delegate works with: the process-wide objects in the app, fakes in tests.
struct AppDelegateEnvironment {
    AppWraptonClient wrapton;
    std::shared_ptr<TorvSetupAndAppFlowCoordinator> coordinator;
    AppWirelet wirelet;
    std::shared_ptr<tilvane::Platforms> platforms;
    // The platform configuration's key; none reads the configuration file as plain JSON.
    std::optional<std::string> platformConfigurationKey;
    AppBuildSettings buildSettings;
    sys::sdk::AppServices* appServices = nullptr;
    sys::notifications::NotificationCenter* notificationCenter = nullptr;
    sys::ui::Application* application = nullptr;
    sys::UserDefaults userDefaults;
    sys::sdk::AdNetworkPrivacy* adNetworks = nullptr;
    // The onboarding coordinator the app flow starts and the launch consults.
    std::function<OnboardingCoordinator&()> onboarding;
    // What the app flow does once released (legal and consent flow, main screen, onboarding).
    std::function<sys::Task<>(std::shared_ptr<AppDelegate>)> appFlow;

    // The process's own objects, the build settings given.
    static AppDelegateEnvironment live(AppBuildSettings buildSettings);
};

// The delegate of this process, set at the first launch step; never keeps it alive.
std::shared_ptr<AppDelegate> sharedAppDelegate();

class AppDelegate : public sys::ui::ApplicationDelegate,
                    public sys::notifications::NotificationCenterDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr std::chrono::seconds postLaunchDelay{2};
    // How long the launch screen waits for the setup before it says there is no connection.
    static constexpr std::chrono::seconds noConnectionDelay{10};

    explicit AppDelegate(AppDelegateEnvironment environment);

    // The window slot: reading it before launch builds a VLWindow.
    std::shared_ptr<sys::ui::Window> window();
    void setWindow(std::shared_ptr<sys::ui::Window> window) { window_ = std::move(window); }

    bool didFinishLaunching(const sys::ui::LaunchOptions& options) override;
    void didEnterBackground() override;
    // Every URL handed to the app is declined.
    bool openURL(const sys::URL& url, const sys::ui::OpenURLOptions& options) override;

    // In the foreground a push notification is not shown (its "dl" link becomes pending), a
    // local one is shown with badge, sound and alert.
    void willPresent(sys::notifications::NotificationCenter& center,
                     const sys::notifications::DeliveredNotification& notification,
                     std::function<void(unsigned options)> completion) override;
    // An opened notification goes to the messaging service; a push one's link becomes pending,
    // a local one opened before the main screen exists is kept for the app flow to drop.
    void didReceive(sys::notifications::NotificationCenter& center,
                    const sys::notifications::DeliveredNotification& notification,
                    const std::string& actionIdentifier, std::function<void()> completion) override;
    void openSettings(sys::notifications::NotificationCenter&,
                      const std::optional<sys::notifications::DeliveredNotification>&) override {}

    // A remote notification's payload, handed to the messaging service; completes "new data".
    void handleRemoteNotification(const sys::notifications::UserInfo& userInfo,
                                  const std::function<void(tilvane::BackgroundFetchResult)>& done);
    void didRegisterDeviceToken(const sys::Data& token);

    void runDidLaunchClosure();
    void startAppFlowTask();

    // The ads module's questions.
    std::shared_ptr<sys::ui::View> bannerPlaceholder() const;
    std::shared_ptr<sys::ui::ViewController> viewControllerForPresentingAds();

    const AppDelegateEnvironment& environment() const { return environment_; }
    DeepLinkManager& deepLinkManager() { return deepLinkManager_; }
    std::shared_ptr<MainViewController> mainVC;
    std::optional<sys::notifications::DeliveredNotification> localNotificationToHandle;
    bool hasDidLaunchClosure() const { return static_cast<bool>(applicationDidLaunchClosure_); }
    // The start-up task: it ends once the setup is ready and the bootstrap is marked started.
    const sys::TaskHandle<void>& startupTask() const { return startupTask_; }

private:
    void runPostLaunchSteps();
    // A push notification's "dl" link becomes the pending one; none leaves it as it was.
    void keepDeepLink(const sys::notifications::DeliveredNotification& notification);
    void scheduleNoConnectionCheck();
    void showNoConnectionIfSetupIsNotReady();
    // What the debug menu of debug builds acts on: the delegate's defaults, the onboarding's
    // keys and the pending deep link.
    DebugMenuEnvironment debugMenuEnvironment();

    AppDelegateEnvironment environment_;
    std::shared_ptr<sys::ui::Window> window_;
    std::function<void()> applicationDidLaunchClosure_;
    DeepLinkManager deepLinkManager_;
    std::shared_ptr<tilvane::PlatformsAdsDelegate> adsDelegate_;
    sys::TaskHandle<void> startupTask_;
};

} // namespace velmora
