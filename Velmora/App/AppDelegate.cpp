/*
 * Runs the launch sequence and answers the callbacks of the system, the notification centre and
 * the ads module. Launching returns without waiting for the start-up task; the rest follows from
 * the main loop, where a timer hands the app flow to the coordinator and another checks whether
 * the launch screen is still waiting for the setup. Links from the launch options, from pushes and
 * from the debug menu share one pending slot, in which a later link replaces an earlier one. The
 * collaborators come from the environment, so the steps here depend on what it was filled with.
 */
#include "Velmora/App/AppDelegate.hpp"

#include "Velmora/App/AppFlow.hpp"
#include "Velmora/App/AppWindow.hpp"
#include "Velmora/App/LaunchScreenViewController.hpp"
#include "Velmora/App/VLWindow.hpp"
#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Debug/DebugMenuButton.hpp"
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"
#include "Velmora/Pager/GoogleTranslateManager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"
#include "Velmora/Quiz/QuizManager.hpp"
#include "Velmora/Shared/TopViewController.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "platform/ads/AdsManager.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Storyboard.hpp"

#include <iostream>

namespace velmora {

namespace {

// The function-local static is built on first use, so static initialization order does not matter.
// It stays empty until launch step 1, and sharedAppDelegate() returns null before that and after
// the delegate is destroyed.
std::weak_ptr<AppDelegate>& sharedAppDelegateSlot() {
    static std::weak_ptr<AppDelegate> slot;
    return slot;
}

} // namespace

std::shared_ptr<AppDelegate> sharedAppDelegate() {
    return sharedAppDelegateSlot().lock();
}

AppDelegateEnvironment AppDelegateEnvironment::live(AppBuildSettings buildSettings) {
    // the quiz tab's client talks to the quiz server of this configuration
    QuizManager::setServerBaseURL(buildSettings.quizServerBaseURL);
    // the solving service translates the solutions' titles with the pager's translation service
    SolutionsRepository::setLiveTranslation([](std::vector<Solution> solutions) {
        return GoogleTranslateManager::shared().translatedSolutions(std::move(solutions));
    });
    AppWraptonClient& wrapton = appWrapton();
    // The closure captures a copy of the client, although `wrapton` is a reference here, so it
    // does not depend on this function's scope.
    auto coordinator = std::make_shared<TorvSetupAndAppFlowCoordinator>(
        [wrapton] { wrapton.analytics().utilities.trackAppStarted({}); });
    // Values in braces are evaluated from left to right, so the public key is read before
    // `buildSettings` is moved further down. They fill the struct by position; reordering its
    // fields means reordering this list, and the key must still be read before the move.
    return {wrapton,
            std::move(coordinator),
            AppWirelet::live(wrapton, buildSettings.webAppSignaturePublicKey,
                             sys::sdk::AppServices::shared()),
            tilvane::Platforms::sharedInstance(),
            tilvane::Platforms::configurationKeySetting(),
            std::move(buildSettings),
            &sys::sdk::AppServices::shared(),
            &sys::notifications::NotificationCenter::current(),
            &sys::ui::Application::shared(),
            sys::UserDefaults::standard(),
            &sys::sdk::AdNetworkPrivacy::shared(),
            []() -> OnboardingCoordinator& { return sharedOnboardingCoordinator(); },
            [](std::shared_ptr<AppDelegate> delegate) { return runAppFlow(std::move(delegate)); }};
}

// Members are initialized in declaration order, so environment_ has to stay declared before
// deepLinkManager_. The manager reads the member because the parameter has already been moved
// from.
AppDelegate::AppDelegate(AppDelegateEnvironment environment)
    : environment_(std::move(environment))
    , deepLinkManager_(environment_.userDefaults) {}

// A call before launch step 5 creates a VLWindow, which that step then replaces with the
// AppWindow, so a pointer obtained early does not refer to the launch window.
std::shared_ptr<sys::ui::Window> AppDelegate::window() {
    if (!window_) {
        window_ = sys::ui::make<VLWindow>(sys::ui::Screen::main().bounds());
    }
    return window_;
}

// The delegate must already be owned by a shared_ptr: otherwise weak_from_this() is empty and
// shared_from_this() below throws.
bool AppDelegate::didFinishLaunching(const sys::ui::LaunchOptions& options) {
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // 1. The process-wide reference.
    sharedAppDelegateSlot() = weakSelf;

    // 2. Platform start-up, with this delegate answering the ads module.
    adsDelegate_ = std::make_shared<tilvane::PlatformsAdsDelegate>();
    // The delegate owns adsDelegate_, so a strong capture in these closures would form a cycle and
    // neither object would be freed. Once the delegate is gone the answers are null.
    adsDelegate_->viewControllerForPresentingAds = [weakSelf] {
        auto self = weakSelf.lock();
        return self ? self->viewControllerForPresentingAds() : nullptr;
    };
    adsDelegate_->bannerPlaceholder = [weakSelf] {
        auto self = weakSelf.lock();
        return self ? self->bannerPlaceholder() : nullptr;
    };
    // This is set before runWithKey so that a question asked during the run already finds its
    // answers.
    environment_.platforms->setAdsDelegate(adsDelegate_);
    // The ads module, so that the run applies the configuration's ads section and starts it.
    environment_.platforms->setAdsModule(tilvane::AdsManager::shared());
    environment_.platforms->runWithKey(environment_.platformConfigurationKey, options,
                                       tilvane::PlatformsEnvironment::appstore);

    // 3. The notification centre's delegate.
    environment_.notificationCenter->setDelegate(weakSelf);
    // These process-wide values are set before the launch window exists, so later screens find
    // this configuration's addresses.
    articles::Articles::setSourceWebsite(environment_.buildSettings.articleSourceWebsite);
    articles::Articles::setServiceBaseURL(environment_.buildSettings.articlesBaseURL);
    WikipediaManager::setConfiguredSite(environment_.buildSettings.encyclopediaSite);

    // 4. The bootstrap and the start-up task; neither is waited for.
    startupTask_ = startWrapton(
        {environment_.wrapton, environment_.coordinator, environment_.wirelet},
        makeWraptonConfiguration(environment_.buildSettings, *environment_.appServices));

    // 5. The launch window.
    auto appWindow = sys::ui::make<AppWindow>(sys::ui::Screen::main().bounds());
    window_ = appWindow;
    // If the storyboard yields no controller, the window still appears, but without a root, and
    // the connection check then finds no launch screen and does nothing.
    if (auto launch = sys::ui::Storyboard::named(LaunchScreenViewController::storyboardName)
                          .instantiateInitialViewController()) {
        appWindow->setRootViewController(launch);
    }
    appWindow->makeKeyAndVisible();
#ifndef NDEBUG
    installDebugMenuButton(*appWindow, debugMenuEnvironment());
#endif
    scheduleNoConnectionCheck();

    // 6. The post-launch closure, 2 s later on the main queue.
    applicationDidLaunchClosure_ = [weakSelf] {
        // This closure is stored in the delegate itself, so it holds only a weak reference; a
        // strong one would keep the delegate alive until the closure was cleared.
        if (auto self = weakSelf.lock()) {
            self->runPostLaunchSteps();
        }
    };
    // The timer deliberately differs and holds a strong reference: the delegate lives at least
    // until the delayed call has run.
    auto self = shared_from_this();
    sys::mainLoop().postAfter(postLaunchDelay, [self] { self->runDidLaunchClosure(); });

    // 7. The launch deep link.
    if (auto link = NotificationParser::deepLink(options)) {
        deepLinkManager_.deepLinkToHandle = std::move(link);
    }
    return true;
}

// Whoever calls first runs the steps. They clear the closure, so the timer firing after an earlier
// direct call does nothing.
void AppDelegate::runDidLaunchClosure() {
    if (applicationDidLaunchClosure_) {
        applicationDidLaunchClosure_();
    }
}

void AppDelegate::runPostLaunchSteps() {
    applicationDidLaunchClosure_ = nullptr;
    environment_.appServices->setUserProperty("", "AppTrackID");
    startAppFlowTask();
    // When the onboarding will ask for the permission, both the request and the remote
    // registration below are left to others; the app flow has been started in either case.
    if (environment_.onboarding().willAskNotificationPermission()) {
        return;
    }
    auto& center = *environment_.notificationCenter;
    center.setDelegate(weak_from_this());
    using namespace sys::notifications::authorizationOption;
    // The user's answer is ignored, and registration follows at once without waiting for it.
    center.requestAuthorization(badge | sound | alert, [](bool, std::exception_ptr) {});
    environment_.application->registerForRemoteNotifications();
}

namespace {

// The delegate is taken by value so that the coroutine's frame owns it while suspended; a
// reference could dangle after startAppFlowTask returns.
sys::Task<> handOverAppFlow(std::shared_ptr<AppDelegate> delegate) {
    auto coordinator = delegate->environment().coordinator;
    co_await coordinator->setAppReady([delegate]() -> sys::Task<> {
        // The flow builds windows and controllers, so it moves to the main loop first, wherever
        // the coordinator resumes it.
        co_await sys::resumeOn(sys::mainLoop());
        co_await delegate->environment().appFlow(delegate);
    });
}

} // namespace

void AppDelegate::startAppFlowTask() {
    sys::spawn(sys::mainLoop(), handOverAppFlow(shared_from_this()));
}

DebugMenuEnvironment AppDelegate::debugMenuEnvironment() {
    const OnboardingCoordinator& onboarding = environment_.onboarding();
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    return {environment_.userDefaults,
            {OnboardingCoordinator::lastCompletedStageKey, onboarding.finishedKey(),
             onboarding.trackingAskedKey()},
            [weakSelf](const sys::URL& link) {
                if (auto self = weakSelf.lock()) {
                    self->deepLinkManager_.deepLinkToHandle = link;
                }
            },
            [](const std::string& line) { std::cout << line << '\n'; }};
}

// Each call arms a single check. The weak reference lets the delegate go away before the delay
// ends.
void AppDelegate::scheduleNoConnectionCheck() {
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    sys::mainLoop().postAfter(noConnectionDelay, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->showNoConnectionIfSetupIsNotReady();
        }
    });
}

void AppDelegate::showNoConnectionIfSetupIsNotReady() {
    auto launch =
        std::dynamic_pointer_cast<LaunchScreenViewController>(window()->rootViewController());
    // Two cases end the check: the root is no longer the launch screen, or the setup is ready.
    // Otherwise the message appears after 10 s, and each callback from it brings another 10 s
    // wait.
    if (!launch || environment_.wrapton.stateProvider()->currentState().appSetup.isReady()) {
        return;
    }
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    std::weak_ptr<LaunchScreenViewController> weakLaunch = launch;
    // The callback only restores the waiting state and arms the next check; it does not start the
    // bootstrap again. The launch screen receives this closure, so capturing it strongly could
    // keep the screen alive through itself.
    launch->showNoConnection([weakSelf, weakLaunch] {
        auto self = weakSelf.lock();
        auto screen = weakLaunch.lock();
        if (self && screen) {
            screen->showWaiting();
            self->scheduleNoConnectionCheck();
        }
    });
}

void AppDelegate::didEnterBackground() {
    environment_.application->setApplicationIconBadgeNumber(0);
    LocalNotificationsScheduler::clearNotifications(*environment_.notificationCenter);
}

bool AppDelegate::openURL(const sys::URL&, const sys::ui::OpenURLOptions&) {
    return false;
}

namespace {

// The trigger is optional and has to be tested before it is dereferenced; a notification without
// one is treated as local.
bool isPushNotification(const sys::notifications::DeliveredNotification& notification) {
    return notification.request.trigger &&
           std::holds_alternative<sys::notifications::PushNotificationTrigger>(
               *notification.request.trigger);
}

} // namespace

void AppDelegate::willPresent(sys::notifications::NotificationCenter&,
                              const sys::notifications::DeliveredNotification& notification,
                              std::function<void(unsigned options)> completion) {
    // The early return keeps the completion to one call; 0 means no presentation option at all.
    if (isPushNotification(notification)) {
        // A push in the foreground is not shown; its link waits as the pending one.
        keepDeepLink(notification);
        completion(0);
        return;
    }
    using namespace sys::notifications::presentationOption;
    completion(badge | sound | alert);
}

void AppDelegate::didReceive(sys::notifications::NotificationCenter&,
                             const sys::notifications::DeliveredNotification& notification,
                             const std::string&, std::function<void()> completion) {
    environment_.appServices->appDidReceiveMessage(notification.request.content.userInfo);
    // A local notification is kept only while mainVC is null. Once showMainScreen has set it,
    // opening one is reported to the messaging service and nothing more.
    if (isPushNotification(notification)) {
        keepDeepLink(notification);
    } else if (!mainVC) {
        localNotificationToHandle = notification;
    }
    if (completion) {
        completion();
    }
}

void AppDelegate::keepDeepLink(const sys::notifications::DeliveredNotification& notification) {
    if (auto link = NotificationParser::deepLink(notification)) {
        deepLinkManager_.deepLinkToHandle = std::move(link);
    }
}

void AppDelegate::handleRemoteNotification(
    const sys::notifications::UserInfo& payload,
    const std::function<void(tilvane::BackgroundFetchResult)>& done) {
    environment_.appServices->appDidReceiveMessage(payload);
    done(tilvane::BackgroundFetchResult::newData);
}

void AppDelegate::didRegisterDeviceToken(const sys::Data& token) {
    environment_.appServices->setAPNSToken(token);
}

std::shared_ptr<sys::ui::View> AppDelegate::bannerPlaceholder() const {
    auto placeholder = sys::ui::make<sys::ui::View>();
    placeholder->setBackgroundColor(sys::ui::Color::clear());
    placeholder->setUserInteractionEnabled(false);
    return placeholder;
}

// The key window is preferred, and the search goes from its root to the topmost controller. The
// fallback is this delegate's own window, whose root may be null.
std::shared_ptr<sys::ui::ViewController> AppDelegate::viewControllerForPresentingAds() {
    if (auto key = environment_.application->keyWindow()) {
        if (auto root = key->rootViewController()) {
            return topViewController(root);
        }
    }
    return window()->rootViewController();
}

} // namespace velmora
