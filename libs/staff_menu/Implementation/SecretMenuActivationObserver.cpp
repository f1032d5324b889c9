/*
 * Waits for a long press with several fingers on the key window and presents the menu in a hosting
 * controller. The observer's presented flag admits one menu at a time: it goes up before the
 * presentation and comes down after the hosting controller is destroyed, so the controller's
 * lifetime decides when the menu may open again. Recognizers need a window, so without a key
 * window the installation is put off until one becomes key. Callbacks hold the observer weakly and
 * do nothing once it is gone.
 */
#include "libs/staff_menu/Implementation/SecretMenuActivationObserver.hpp"

#include "libs/foundation/ViewHelpers.hpp"
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/LongPressGestureRecognizer.hpp"

namespace secretmenu {

std::shared_ptr<sys::ui::Window> firstSceneKeyWindow(const sys::ui::Application& application) {
    return application.keyWindow();
}

// Runs however the controller goes away, whether it was dismissed or never presented, so the owner
// needs no separate dismissal callback.
SecretMenuHostingController::~SecretMenuHostingController() {
    if (onDeinit_) {
        onDeinit_();
    }
}

void SecretMenuHostingController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The pointer form of any_cast gives null for an empty or different root view; the controller
    // then stays blank instead of throwing.
    const auto* root = std::any_cast<SecretMenuView>(&rootView_);
    if (!root) {
        return;
    }
    // The navigation controller becomes a child of this one, so it gets only a weak reference
    // back; a strong one would form a cycle. The child is added before its view and told of its
    // new parent last, the order containment expects.
    const auto navigation = root->makeNavigation(weakAs<sys::ui::ViewController>());
    addChild(navigation);
    navigation->view()->setFrame(view()->bounds());
    view()->addSubview(navigation->view());
    navigation->didMoveToParent(this);
}

void SecretMenuHostingController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (const auto* root = std::any_cast<SecretMenuView>(&rootView_); root && root->onAppear) {
        root->onAppear();
    }
}

SecretMenuActivationObserver::SecretMenuActivationObserver(std::function<AnyView()> viewProvider,
                                                           SecretMenu::ActivationStrategy strategy,
                                                           sys::ui::Application& application)
    : viewProvider_(std::move(viewProvider))
    , strategy_(strategy)
    , application_(application) {}

void SecretMenuActivationObserver::installActivationGestures() {
    if (strategy_ == SecretMenu::ActivationStrategy::off) {
        return;
    }
    if (const auto window = firstSceneKeyWindow(application_)) {
        addRecognizers(*window);
        return;
    }
    const std::weak_ptr<SecretMenuActivationObserver> weak = weak_from_this();
    // Keeping the token keeps the subscription; the posted block below ends it by resetting the
    // token.
    waitingForKeyWindow_ = sys::NotificationCenter::defaultCenter().addObserver(
        sys::ui::WindowNotification::didBecomeKey, nullptr, [weak](const sys::Notification&) {
            // Later, so that the observer is not removed while the centre calls it.
            sys::mainLoop().post([weak] {
                const auto observer = weak.lock();
                // Several windows may become key before the first posted block runs. That block
                // clears the token, so the later ones stop here and the recognizers are not added
                // twice.
                if (!observer || !observer->waitingForKeyWindow_) {
                    return;
                }
                observer->waitingForKeyWindow_.reset();
                if (const auto window = firstSceneKeyWindow(observer->application_)) {
                    observer->addRecognizers(*window);
                }
            });
        });
}

void SecretMenuActivationObserver::addRecognizers(sys::ui::Window& window) {
    const std::weak_ptr<SecretMenuActivationObserver> weak = weak_from_this();
    // A recognizer requires one exact number of touches, so three and four fingers need one each.
    for (const int touches : {3, 4}) {
        auto press = sys::ui::make<sys::ui::LongPressGestureRecognizer>(
            [weak](sys::ui::GestureRecognizer& recognizer) {
                const auto observer = weak.lock();
                // A long press also reports its changes and its end; only the start opens the
                // menu.
                if (observer && recognizer.state() == sys::ui::GestureRecognizerState::began) {
                    observer->presentMenu();
                }
            });
        press->setNumberOfTouchesRequired(touches);
        press->setMinimumPressDuration(2.0);
        press->setDelegate(this);
        window.addGestureRecognizer(press);
    }
}

// Lets only long presses that need more than one touch begin; the recognizers made above need 3 or
// 4 and pass.
bool SecretMenuActivationObserver::gestureRecognizerShouldBegin(
    sys::ui::GestureRecognizer& recognizer) {
    const auto* press = dynamic_cast<sys::ui::LongPressGestureRecognizer*>(&recognizer);
    return press && press->numberOfTouchesRequired() > 1;
}

void SecretMenuActivationObserver::tellVisibility(bool visible) const {
    if (didUpdateSecretMenuVisibility) {
        didUpdateSecretMenuVisibility(visible);
    }
}

void SecretMenuActivationObserver::presentMenu() {
    if (isMenuPresented) {
        return;
    }
    // Set before the root view is built, so a second request arriving meanwhile returns early.
    isMenuPresented = true;
    tellVisibility(true);
    const std::weak_ptr<SecretMenuActivationObserver> weak = weak_from_this();
    auto controller = sys::ui::make<SecretMenuHostingController>(viewProvider_(), [weak] {
        // The reset is posted because the destructor runs wherever the last hold is dropped. With
        // no controller to present from, that is the end of presentMenu itself: listeners hear
        // true, then false in a later turn of the loop, and the next press can try again.
        sys::mainLoop().post([weak] {
            if (const auto observer = weak.lock()) {
                observer->isMenuPresented = false;
                observer->tellVisibility(false);
            }
        });
    });
    const auto window = firstSceneKeyWindow(application_);
    const auto top = window ? tamblin::topMostViewController(*window) : nullptr;
    if (top) {
        top->present(controller, true);
    }
}

// Does not touch the presented flag, so it works with the menu open or closed; without a
// controller to present from, the text is dropped.
void SecretMenuActivationObserver::share(const std::string& text) {
    const auto window = firstSceneKeyWindow(application_);
    const auto top = window ? tamblin::topMostViewController(*window) : nullptr;
    if (!top) {
        return;
    }
    top->present(sys::ui::make<sys::ui::ActivityViewController>(std::vector<std::any>{text}), true);
}

} // namespace secretmenu
