// Stands for the platform's window: the root of a view tree with a root view controller, a
// level among the application's windows, key status, the screen's safe area, the layout pass
// that runs on the main loop, and the delivery of touches to views and gesture recognisers.
#pragma once

#include "system/ui/View.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class ViewController;

namespace WindowLevel {
inline constexpr double normal = 0;
inline constexpr double statusBar = 1000;
inline constexpr double alert = 2000;
} // namespace WindowLevel

namespace WindowNotification {
// Posted with the window as object when it becomes the key window.
inline constexpr const char* didBecomeKey = "UIWindowDidBecomeKeyNotification";
} // namespace WindowNotification

class Window : public View {
public:
    // A window covering the main screen.
    Window();
    explicit Window(Rect frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level);

    // Windows start hidden; showing one puts it among the application's windows.
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    void setWindowHidden(bool hidden);
    bool isWindowVisible() const { return visible_; }

    // The safe area of the screen the window covers; tests may set it.
    EdgeInsets windowSafeAreaInsets() const;
    void setWindowSafeAreaInsets(std::optional<EdgeInsets> insets);

    // The window follows a new screen size: the root controller hears of it first, then the
    // window, its root view and full-screen presented views take the size.
    void transitionToSize(Size size);

    // Asks for one layout pass of the tree on the main loop.
    void scheduleLayoutPass();

    // Touches, in window coordinates. A touch that begins goes to the view hit testing finds;
    // the gesture recognisers of that view and its ancestors see it first.
    std::shared_ptr<Touch> touchDown(Point point);
    void touchMove(const std::shared_ptr<Touch>& touch, Point point);
    void touchUp(const std::shared_ptr<Touch>& touch);
    void touchCancel(const std::shared_ptr<Touch>& touch);
    // One finger down and up at the point.
    void tap(Point point);

private:
    void presentRoot();
    void dispatch(TouchPhase phase, const TouchSet& touches);
    Event makeEvent() const;

    std::shared_ptr<ViewController> rootViewController_;
    double windowLevel_ = WindowLevel::normal;
    bool visible_ = false;
    std::optional<EdgeInsets> safeAreaOverride_;
    bool layoutScheduled_ = false;

    TouchSet activeTouches_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizersOfGesture_;
    bool viewsCancelled_ = false;
    double lastTapTime_ = -1;
    Point lastTapPoint_;
    int lastTapCount_ = 0;
};

} // namespace sys::ui
