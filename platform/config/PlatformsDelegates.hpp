// The delegates of the platform start-up and the application-event values it forwards. Every
// delegate operation is optional: an empty one counts as not implemented and is skipped.
#pragma once

#include "platform/config/PlatformsConfig.hpp"
#include "platform/device/MethodReplacement.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tilvane {

// The platform's background-fetch results.
enum class BackgroundFetchResult : unsigned { newData = 0, noData = 1, failed = 2 };

// The platform's notification presentation options.
enum class NotificationPresentationOption : unsigned { alert = 4, banner = 16 };

struct UserActivity {
    std::string activityType;
    std::optional<std::string> webpageURL;
};

// A URL a scene is asked to open, with the options it came with.
struct URLContext {
    std::string url;
    std::optional<std::string> sourceApplication;
    std::optional<std::string> annotation;
    bool openInPlace = false;
};

struct PlatformsDelegate {
    // Asked once per load, before the configuration is stored; the answer is used instead.
    std::function<std::shared_ptr<PlatformsConfig>(const std::shared_ptr<PlatformsConfig>&)>
        platformsWillRunWith;
    // Told at the end of every run that has a configuration.
    std::function<void(const std::shared_ptr<PlatformsConfig>&)> platformsDidRunWith;
    // Answers a silent push; the answer goes to the system's completion handler.
    std::function<BackgroundFetchResult(const sys::JSONNode& userInfo)>
        didReceiveSilentPushWithUserInfo;
};

struct PlatformsFirebaseDelegate {
    std::function<void(const std::string& token)> firebaseDidReceive;
};

struct PlatformsAdsDelegate {
    std::function<std::shared_ptr<sys::ui::ViewController>()> viewControllerForPresentingAds;
    std::function<std::shared_ptr<sys::ui::View>()> bannerPlaceholder;
    std::function<void()> platformsDidRunADS;
};

// The selectors of the application delegate, the user-notification centre and its delegate,
// and a scene delegate that the platform hooks, with the signatures of their implementations.
namespace selectors {
inline const std::string openURLSelector = "application:openURL:options:";
using OpenURL = bool(MethodObject&, const std::string& url, const sys::JSONNode& options);
inline const std::string continueUserActivitySelector =
    "application:continueUserActivity:restorationHandler:";
using ContinueUserActivity = bool(MethodObject&, const UserActivity&,
                                  const std::function<void(const std::vector<std::string>&)>&);
inline const std::string didRegisterForRemoteNotificationsSelector =
    "application:didRegisterForRemoteNotificationsWithDeviceToken:";
using DidRegisterForRemoteNotifications = void(MethodObject&, const sys::Data& token);
inline const std::string didReceiveRemoteNotificationSelector =
    "application:didReceiveRemoteNotification:fetchCompletionHandler:";
using DidReceiveRemoteNotification = void(MethodObject&, const sys::JSONNode& userInfo,
                                          const std::function<void(BackgroundFetchResult)>&);
inline const std::string setDelegateSelector = "setDelegate:";
using SetDelegate = void(MethodObject&, const std::shared_ptr<MethodObject>& delegate);
inline const std::string didReceiveNotificationResponseSelector =
    "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:";
using DidReceiveNotificationResponse = void(MethodObject&, const std::string& actionIdentifier,
                                            const std::function<void()>& completion);
inline const std::string sceneOpenURLContextsSelector = "scene:openURLContexts:";
using SceneOpenURLContexts = void(MethodObject&, const std::vector<URLContext>&);
inline const std::string sceneContinueUserActivitySelector = "scene:continueUserActivity:";
using SceneContinueUserActivity = void(MethodObject&, const UserActivity&);
} // namespace selectors

// What the platform needs of the user-notification centre: its current delegate; setting one
// goes through the replaceable method "setDelegate:" of its class.
class UserNotificationCenterAccess : public MethodObject {
public:
    virtual std::shared_ptr<MethodObject> delegate() const = 0;
};

} // namespace tilvane
