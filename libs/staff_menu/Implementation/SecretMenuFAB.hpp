// The floating button that opens the secret menu: a 50-point circle in a transparent window of
// its own above the app, which lets every touch outside the button through. A tap opens the
// menu, a long press unpins the button, a pan drags it (kept inside the window). Main thread.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/GestureRecognizer.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <functional>
#include <memory>

namespace secretmenu {

class SecretMenuFABContainerView : public sys::ui::View {
public:
    // The button starts centred 80 points left of the right edge and 120 above the bottom.
    explicit SecretMenuFABContainerView(sys::ui::Rect frame);
    void didInit() override;

    // The button when the point is on its 50 × 50 frame; nothing otherwise.
    std::shared_ptr<sys::ui::View> hitTest(sys::ui::Point point,
                                           const sys::ui::Event* event) override;
    void layoutSubviews() override;

    // Moves the button by the pan's translation since the last call, kept fully inside.
    void moveWithGestureRecognizer(sys::ui::GestureRecognizer& recognizer);
    void onFABLongPressWithGestureRecognizer(sys::ui::GestureRecognizer& recognizer);

    sys::ui::Point position;
    std::shared_ptr<sys::ui::Button> fab;
    std::function<void()> didToggleSecretMenuVisibility; // a tap on the button
    std::function<void()> didToggleFABVisibility;        // a long press on it ended
};

class SecretMenuFABViewController : public sys::ui::ViewController {
public:
    void viewDidLoad() override;

    std::shared_ptr<SecretMenuFABContainerView> fabContainer;
    std::function<void()> didToggleSecretMenuVisibility;
    std::function<void()> didToggleFABVisibility;
};

// At the alert level, clear; takes a touch only on the floating button.
class SecretMenuFABContainerWindow : public sys::ui::Window {
public:
    explicit SecretMenuFABContainerWindow(sys::ui::Rect frame);
    bool pointInside(sys::ui::Point point, const sys::ui::Event* event) const override;
};

// Owns the floating button's window, made on first use, hidden until shown.
class FABVisibilityManager {
public:
    std::function<void()> didToggleSecretMenuVisibility;
    std::function<void()> didToggleFABVisibility;

    const std::shared_ptr<SecretMenuFABContainerWindow>& window();
    bool hasWindow() const { return window_ != nullptr; }

private:
    std::shared_ptr<SecretMenuFABContainerWindow> window_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace secretmenu
