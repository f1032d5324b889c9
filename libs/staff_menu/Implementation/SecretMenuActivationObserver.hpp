// Opens the secret menu: the three- and four-finger long presses on the key window, and the
// modal presentation of the menu's root view from the key window's top-most controller, at
// most once at a time. Main thread only.
#pragma once

#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/GestureRecognizer.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace secretmenu {

// The application's key window (the stand-in has one scene), or none.
std::shared_ptr<sys::ui::Window> firstSceneKeyWindow(const sys::ui::Application& application);

// Holds the menu's root view while it is presented; tells `onDeinit` when it is released. Each
// time it appears, the root view comes on screen and runs its on-appear function.
class SecretMenuHostingController : public sys::ui::ViewController {
public:
    SecretMenuHostingController(AnyView rootView, std::function<void()> onDeinit)
        : rootView_(std::move(rootView))
        , onDeinit_(std::move(onDeinit)) {}
    ~SecretMenuHostingController() override;
    // Shows the root screen the view describes, in a navigation controller.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const AnyView& rootView() const { return rootView_; }

private:
    AnyView rootView_;
    std::function<void()> onDeinit_;
};

class SecretMenuActivationObserver
    : public std::enable_shared_from_this<SecretMenuActivationObserver>,
      private sys::ui::GestureRecognizerDelegate {
public:
    SecretMenuActivationObserver(std::function<AnyView()> viewProvider,
                                 SecretMenu::ActivationStrategy strategy,
                                 sys::ui::Application& application);

    // For `default_`: a 3-touch and a 4-touch long press of 2 s on the key window. Without a
    // key window they are added to the first window that becomes key.
    void installActivationGestures();
    // Presents a fresh root view unless the menu is presented already.
    void presentMenu();
    // A share sheet with the text, from the key window's top-most controller.
    void share(const std::string& text);

    sys::ui::Application& application() const { return application_; }

    std::function<void(bool visible)> didUpdateSecretMenuVisibility;
    bool isMenuPresented = false;

private:
    void addRecognizers(sys::ui::Window& window);
    void tellVisibility(bool visible) const;
    bool gestureRecognizerShouldBegin(sys::ui::GestureRecognizer& recognizer) override;
    bool shouldRecognizeSimultaneously(sys::ui::GestureRecognizer&,
                                       sys::ui::GestureRecognizer&) override {
        return true;
    }

    std::function<AnyView()> viewProvider_;
    SecretMenu::ActivationStrategy strategy_;
    sys::ui::Application& application_;
    std::optional<sys::NotificationToken> waitingForKeyWindow_;
};

} // namespace secretmenu
