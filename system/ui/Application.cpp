/*
 * Drives one process-wide application object through launch, active and background states, and
 * keeps its windows, background tasks and URL handlers. On a state move the delegate is called
 * before the matching notification is posted. Moving to the background starts a timer that leads
 * to `expireBackgroundTasks`, and moving back cancels it. Windows are held weakly, so the list is
 * purged on show and hide and filtered when read. A principal class has to be set before the first
 * call of `shared`.
 */
#include "system/ui/Application.hpp"

#include "system/foundation/NotificationCenter.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/WindowScene.hpp"

#include <algorithm>
#include <chrono>

namespace sys::ui {
namespace {

void notify(const char* name) {
    sys::NotificationCenter::defaultCenter().post(name, &Application::shared());
}

Application::PrincipalClass& principalClassSlot() {
    static Application::PrincipalClass principalClass;
    return principalClass;
}

// Kept apart from the object so that `setPrincipalClass` can ask whether it exists without making
// it.
bool& applicationMade() {
    static bool made = false;
    return made;
}

} // namespace

Application& Application::shared() {
    // The static is initialised once, on the first call, and the flag is raised before the
    // principal class runs, so that class can no longer be replaced from inside its own factory.
    static const std::unique_ptr<Application> application = [] {
        applicationMade() = true;
        const PrincipalClass& principalClass = principalClassSlot();
        return principalClass ? principalClass() : std::unique_ptr<Application>(new Application);
    }();
    return *application;
}

void Application::setPrincipalClass(PrincipalClass principalClass) {
    if (applicationMade()) {
        sys::fatal("the principal class is set after the application object was made",
                   "UIApplication");
    }
    principalClassSlot() = std::move(principalClass);
}

// The delegate's answer is only passed back: on false the notifications are still posted and the
// state still becomes active. Without a delegate the answer is true.
bool Application::launch(const LaunchOptions& options) {
    const bool launched = delegate_ ? delegate_->didFinishLaunching(options) : true;
    notify(ApplicationNotification::didFinishLaunching);
    setState(ApplicationState::active);
    if (delegate_) {
        delegate_->didBecomeActive();
    }
    notify(ApplicationNotification::didBecomeActive);
    return launched;
}

void Application::setState(ApplicationState state) {
    state_ = state;
}

// Only an active application resigns first; an inactive one goes straight to the background, and a
// second call in the background leaves even the running timer alone.
void Application::enterBackground() {
    if (state_ == ApplicationState::background) {
        return;
    }
    if (state_ == ApplicationState::active) {
        if (delegate_) {
            delegate_->willResignActive();
        }
        notify(ApplicationNotification::willResignActive);
        setState(ApplicationState::inactive);
    }
    setState(ApplicationState::background);
    if (delegate_) {
        delegate_->didEnterBackground();
    }
    notify(ApplicationNotification::didEnterBackground);
    expiryTimer_.cancel();
    expiryTimer_ = sys::Timer::once(std::chrono::seconds(30), sys::mainLoop(),
                                    [] { Application::shared().expireBackgroundTasks(); });
}

void Application::enterForeground() {
    expiryTimer_.cancel();
    if (state_ == ApplicationState::background) {
        if (delegate_) {
            delegate_->willEnterForeground();
        }
        notify(ApplicationNotification::willEnterForeground);
        setState(ApplicationState::inactive);
    }
    // Covers both the move just made from the background and an application that was merely
    // inactive; one already active gets no second call or notification.
    if (state_ != ApplicationState::active) {
        setState(ApplicationState::active);
        if (delegate_) {
            delegate_->didBecomeActive();
        }
        notify(ApplicationNotification::didBecomeActive);
    }
}

void Application::terminate() {
    if (delegate_) {
        delegate_->willTerminate();
    }
    notify(ApplicationNotification::willTerminate);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> live;
    for (const auto& weak : windows_) {
        if (auto window = weak.lock()) {
            live.push_back(window);
        }
    }
    // The sort has to be stable, since `windows_` is in showing order: A at level 0, B at 1 and C
    // at 0 come out as A, C, B.
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
        return a->windowLevel() < b->windowLevel();
    });
    return live;
}

void Application::windowDidShow(const std::shared_ptr<Window>& window) {
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    // A window shown again while still listed keeps its old place; it moves to the end only if it
    // was hidden in between.
    const bool known = std::any_of(windows_.begin(), windows_.end(),
                                   [&](const auto& weak) { return weak.lock() == window; });
    if (!known) {
        windows_.push_back(window);
    }
}

void Application::windowDidHide(const Window* window) {
    std::erase_if(windows_, [window](const auto& weak) {
        auto live = weak.lock();
        return !live || live.get() == window;
    });
    if (keyWindow_.lock().get() == window) {
        keyWindow_.reset();
    }
}

void Application::makeKey(const std::shared_ptr<Window>& window) {
    // Making the key window key again posts nothing, and null clears the key window silently.
    const bool changed = keyWindow_.lock() != window;
    keyWindow_ = window;
    if (changed && window) {
        sys::NotificationCenter::defaultCenter().post(WindowNotification::didBecomeKey,
                                                      window.get());
    }
}

void Application::updateTraitsOfWindows() {
    for (const auto& window : windows()) {
        window->updateTraits();
    }
}

void Application::removeAllWindows() {
    windows_.clear();
    keyWindow_.reset();
    scenes_.clear();
}

BackgroundTaskIdentifier Application::beginBackgroundTask(std::string name,
                                                          std::function<void()> expirationHandler) {
    // Counting starts at 1, which leaves 0 free for `invalidBackgroundTask`.
    const BackgroundTaskIdentifier identifier = nextTask_++;
    backgroundTasks_.push_back({identifier, std::move(name), std::move(expirationHandler)});
    return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    std::erase_if(backgroundTasks_, [identifier](const BackgroundTask& task) {
        return task.identifier == identifier;
    });
}

std::vector<BackgroundTaskIdentifier> Application::runningBackgroundTasks() const {
    std::vector<BackgroundTaskIdentifier> identifiers;
    for (const auto& task : backgroundTasks_) {
        identifiers.push_back(task.identifier);
    }
    return identifiers;
}

void Application::expireBackgroundTasks() {
    // Each handler runs once; a handler is expected to end its task.
    const auto expiring = backgroundTasks_;
    // Walks a copy because a handler that calls `endBackgroundTask` erases from
    // `backgroundTasks_`, which would invalidate a loop over the member itself.
    for (const auto& task : expiring) {
        if (task.expirationHandler) {
            task.expirationHandler();
        }
    }
}

void Application::setSchemeHandler(const std::string& scheme, SchemeHandler handler) {
    schemeHandlers_[scheme] = std::move(handler);
}

void Application::removeSchemeHandler(const std::string& scheme) {
    schemeHandlers_.erase(scheme);
}

// Looks in the table without calling the handler. A URL with no scheme answers false, and that
// query is recorded too.
bool Application::canOpenURL(const sys::URL& url) {
    const bool answer = url.scheme() && schemeHandlers_.contains(*url.scheme());
    urlCalls_.push_back({URLCall::Kind::canOpen, url.absoluteString(), answer});
    return answer;
}

void Application::open(const sys::URL& url, const OpenURLOptions&,
                       std::function<void(bool)> completion) {
    bool opened = false;
    if (url.scheme()) {
        if (auto found = schemeHandlers_.find(*url.scheme()); found != schemeHandlers_.end()) {
            // An entry holding an empty function counts as not opened, since calling it would
            // throw.
            opened = found->second ? found->second(url) : false;
        }
    }
    urlCalls_.push_back({URLCall::Kind::open, url.absoluteString(), opened});
    if (completion) {
        sys::mainLoop().post([completion = std::move(completion), opened] { completion(opened); });
    }
}

int applicationMain(int /*argc*/, char** /*argv*/, std::shared_ptr<ApplicationDelegate> delegate) {
    auto& application = Application::shared();
    // The delegate goes in before `launch`, or it would miss `didFinishLaunching`.
    application.setDelegate(std::move(delegate));
    application.launch();
    mainLoop().run();
    return 0;
}

} // namespace sys::ui
