// Stands for the platform's application object: its delegate, its windows in order and the key
// window, the application state with its notifications, background tasks that expire on the
// main loop's clock, URL opening through a table of scheme handlers that records every call,
// the badge and the idle timer.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/runtime/Timer.hpp"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

class Window;
class Scene;

enum class ApplicationState { active, inactive, background };

namespace ApplicationNotification {
inline constexpr const char* didFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* willResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr const char* didEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* willEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* didBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* willTerminate = "UIApplicationWillTerminateNotification";
} // namespace ApplicationNotification

using LaunchOptions = std::map<std::string, std::any>;
// The launch-option keys; a remote notification's entry holds its user information.
namespace LaunchOptionsKey {
inline constexpr const char* remoteNotification = "UIApplicationLaunchOptionsRemoteNotificationKey";
} // namespace LaunchOptionsKey
using OpenURLOptions = std::map<std::string, std::any>;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const LaunchOptions&) { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    virtual bool openURL(const sys::URL&, const OpenURLOptions&) { return false; }
};

using BackgroundTaskIdentifier = unsigned long;
inline constexpr BackgroundTaskIdentifier invalidBackgroundTask = 0;

class Application {
public:
    // Makes the application object of the process.
    using PrincipalClass = std::function<std::unique_ptr<Application>()>;

    virtual ~Application() = default;
    // The application object, made on first use: of the principal class when one was set, else
    // a plain application.
    static Application& shared();
    // Sets the class `shared()` makes, as the process entry names it to the application-main
    // function; setting it once the object is made is a programming error.
    static void setPrincipalClass(PrincipalClass principalClass);

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Launches: the delegate's `didFinishLaunching`, its notification, then the move to active.
    bool launch(const LaunchOptions& options = {});
    ApplicationState applicationState() const { return state_; }
    // active → inactive → background, with the delegate calls and notifications in that order.
    void enterBackground();
    // background → inactive → active.
    void enterForeground();
    void terminate();

    // Visible windows, by level and then by the order they were shown in.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void windowDidShow(const std::shared_ptr<Window>& window);
    void windowDidHide(const Window* window);
    void makeKey(const std::shared_ptr<Window>& window);
    // Recomputes the traits of every view of every window.
    void updateTraitsOfWindows();
    // Forgets the windows, key window and scenes, for a test's clean start.
    void removeAllWindows();

    // The connected scenes, in the order they connected.
    const std::vector<std::shared_ptr<Scene>>& connectedScenes() const { return scenes_; }
    void connectScene(std::shared_ptr<Scene> scene) { scenes_.push_back(std::move(scene)); }

    // Background tasks: a task still running 30 seconds after the move to the background, or
    // when `expireBackgroundTasks` is called, has its expiration handler run on the main loop.
    BackgroundTaskIdentifier beginBackgroundTask(std::string name,
                                                 std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    std::vector<BackgroundTaskIdentifier> runningBackgroundTasks() const;
    void expireBackgroundTasks();

    // URL opening. A handler answers whether its scheme's URL opened; a scheme without one
    // cannot be opened. Every query and every opening is recorded.
    using SchemeHandler = std::function<bool(const sys::URL&)>;
    void setSchemeHandler(const std::string& scheme, SchemeHandler handler);
    void removeSchemeHandler(const std::string& scheme);
    bool canOpenURL(const sys::URL& url);
    // Answers through `completion` on the main loop.
    void open(const sys::URL& url, const OpenURLOptions& options = {},
              std::function<void(bool)> completion = {});
    struct URLCall {
        enum class Kind { canOpen, open };
        Kind kind;
        std::string url;
        bool answer;
    };
    const std::vector<URLCall>& urlCalls() const { return urlCalls_; }
    void clearURLCalls() { urlCalls_.clear(); }

    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long badge) { badge_ = badge; }
    // Registration with the push service; the stand-in counts the requests.
    void registerForRemoteNotifications() { ++remoteNotificationRegistrations_; }
    int remoteNotificationRegistrations() const { return remoteNotificationRegistrations_; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // Settings URL of the app.
    static constexpr const char* openSettingsURLString = "app-settings:";

protected:
    Application() = default;

private:
    void setState(ApplicationState state);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::inactive;
    std::vector<std::weak_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::shared_ptr<Scene>> scenes_;
    struct BackgroundTask {
        BackgroundTaskIdentifier identifier;
        std::string name;
        std::function<void()> expirationHandler;
    };
    std::vector<BackgroundTask> backgroundTasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    sys::Timer expiryTimer_;
    std::map<std::string, SchemeHandler> schemeHandlers_;
    std::vector<URLCall> urlCalls_;
    long badge_ = 0;
    bool idleTimerDisabled_ = false;
    int remoteNotificationRegistrations_ = 0;
};

// Stands for the platform's application-main function: installs the delegate, launches the
// application (no launch options) and runs the main loop until it is stopped; answers 0.
int applicationMain(int argc, char** argv, std::shared_ptr<ApplicationDelegate> delegate);

} // namespace sys::ui
