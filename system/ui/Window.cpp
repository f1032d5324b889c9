/*
 * Hosts a root controller's view and turns raw touches into calls on gesture recognisers and
 * views. Showing or hiding the window, or swapping its root while shown, runs the controller's
 * appearance transitions around the change. touchDown finds the hit view and gathers the
 * recognisers up its superviews; touchMove, touchUp and touchCancel update that touch, and all
 * four deliver through dispatch, which serves recognisers before views. The active touches, the
 * gathered recognisers and viewsCancelled_ are shared by all fingers of one gesture, which starts
 * when a touch goes down with no other active.
 */
#include "system/ui/Window.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/GestureRecognizer.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/ViewController.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace sys::ui {
namespace {

double nowSeconds() {
    return std::chrono::duration<double>(sys::mainLoop().now().time_since_epoch()).count();
}

// Ended counts here and in isFinished: a recogniser that ends takes the touches from the views and
// is also due for a reset.
bool isActive(const GestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    return state == GestureRecognizerState::began || state == GestureRecognizerState::changed ||
           state == GestureRecognizerState::ended;
}

bool isFinished(const GestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    return state == GestureRecognizerState::failed || state == GestureRecognizerState::cancelled ||
           state == GestureRecognizerState::ended;
}

} // namespace

Window::Window()
    : Window(Screen::main().bounds()) {}

Window::Window(Rect frame)
    : View(frame) {
    window_ = this;
    setHidden(true);
}

Window::~Window() {
    // Views that outlive their window (a controller keeps its view) no longer point at it.
    std::vector<View*> stack;
    // The window_ pointers are raw, so the whole subtree is cleared, with an explicit stack
    // instead of recursion because trees can be very deep.
    for (const auto& subview : subviews()) {
        stack.push_back(subview.get());
    }
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        view->window_ = nullptr;
        for (const auto& subview : view->subviews()) {
            stack.push_back(subview.get());
        }
    }
}

// While hidden this only stores the controller; setWindowHidden presents it later. While visible,
// the old controller finishes disappearing before the new one begins to appear.
void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) {
        return;
    }
    auto old = std::move(rootViewController_);
    if (old) {
        if (visible_) {
            old->beginAppearanceTransition(false, false);
        }
        // viewIfLoaded avoids loading a view just to remove it, and a view since moved to another
        // superview is left there.
        if (auto oldView = old->viewIfLoaded(); oldView && oldView->superview().get() == this) {
            oldView->removeFromSuperview();
        }
        if (visible_) {
            old->endAppearanceTransition();
        }
    }
    rootViewController_ = std::move(controller);
    if (visible_) {
        presentRoot();
    }
}

void Window::presentRoot() {
    if (!rootViewController_) {
        return;
    }
    // The local copy keeps this controller alive to the end of its transition, even if a callback
    // sets another root.
    auto controller = rootViewController_;
    controller->beginAppearanceTransition(true, false);
    auto rootView = controller->view();
    rootView->setFrame(bounds());
    if (rootView->superview().get() != this) {
        addSubview(rootView);
    }
    controller->endAppearanceTransition();
}

// The controller hears of the new size while the old one is still in effect. Only subviews exactly
// as large as the old bounds follow: going from 400x800 to 800x400, a 400x800 subview is resized
// and a 100x50 one is not.
void Window::transitionToSize(Size size) {
    if (rootViewController_) {
        rootViewController_->viewWillTransitionToSize(size);
    }
    const Size old = bounds().size;
    setFrame(Rect{frame().origin, size});
    for (const auto& subview : subviews()) {
        if (subview->frame().size == old) {
            subview->setFrame(Rect{subview->frame().origin, size});
        }
    }
}

void Window::setWindowLevel(double level) {
    windowLevel_ = level;
}

void Window::makeKeyAndVisible() {
    setWindowHidden(false);
    makeKey();
}

void Window::makeKey() {
    Application::shared().makeKey(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setWindowHidden(bool hidden) {
    if (hidden == !visible_) {
        return;
    }
    // Set before the calls below, so a root set while they run is presented at once; the state
    // check then keeps it from being presented a second time.
    visible_ = !hidden;
    setHidden(hidden);
    if (visible_) {
        Application::shared().windowDidShow(std::static_pointer_cast<Window>(shared_from_this()));
        updateTraits();
        if (rootViewController_ &&
            rootViewController_->appearanceState() == AppearanceState::disappeared) {
            presentRoot();
        }
        setNeedsLayout();
    } else {
        if (rootViewController_) {
            rootViewController_->beginAppearanceTransition(false, false);
            rootViewController_->endAppearanceTransition();
        }
        Application::shared().windowDidHide(this);
    }
}

EdgeInsets Window::windowSafeAreaInsets() const {
    return safeAreaOverride_ ? *safeAreaOverride_ : Screen::main().safeAreaInsets();
}

void Window::setWindowSafeAreaInsets(std::optional<EdgeInsets> insets) {
    safeAreaOverride_ = insets;
    setNeedsLayout();
}

// Requests made before the posted block runs share one pass. The window must already be owned by a
// shared_ptr, and the block holds it weakly, so a pending pass does not keep it alive.
void Window::scheduleLayoutPass() {
    if (layoutScheduled_) {
        return;
    }
    layoutScheduled_ = true;
    std::weak_ptr<Window> weak = std::static_pointer_cast<Window>(shared_from_this());
    sys::mainLoop().post([weak] {
        if (auto window = weak.lock()) {
            // Cleared before the layout, so a request raised during it posts another pass instead
            // of being dropped.
            window->layoutScheduled_ = false;
            window->layoutIfNeeded();
        }
    });
}

Event Window::makeEvent() const {
    Event event;
    // dispatch removes ended touches only after delivery, so a touch being lifted is still listed
    // here.
    event.allTouches = activeTouches_;
    event.timestamp = nowSeconds();
    return event;
}

std::shared_ptr<Touch> Window::touchDown(Point point) {
    auto touch = std::make_shared<Touch>();
    touch->phase = TouchPhase::began;
    touch->locationInWindow = touch->previousLocationInWindow = point;
    touch->timestamp = nowSeconds();
    touch->window = std::static_pointer_cast<Window>(shared_from_this());
    const bool nearLastTap = std::hypot(point.x - lastTapPoint_.x, point.y - lastTapPoint_.y) < 45;
    // Time runs from the last touchUp to this touch. After a first tap lifted at 10.0, a touch at
    // 10.2 and offset (30, 30), about 42 away, counts 2; at 10.4, or offset (40, 30), 50 away, it
    // counts 1.
    touch->tapCount = lastTapTime_ >= 0 && touch->timestamp - lastTapTime_ < 0.35 && nearLastTap
                          ? lastTapCount_ + 1
                          : 1;
    Event probe;
    touch->view = hitTest(point, &probe);
    if (activeTouches_.empty()) {
        gestureRecognizersOfGesture_.clear();
        viewsCancelled_ = false;
    }
    activeTouches_.push_back(touch);
    // Recognisers are gathered from the touched view outwards. A later finger adds only those not
    // yet listed, and the peers are then set again on all of them.
    for (auto view = touch->view.lock(); view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->isEnabled() &&
                std::find(gestureRecognizersOfGesture_.begin(), gestureRecognizersOfGesture_.end(),
                          recognizer) == gestureRecognizersOfGesture_.end()) {
                gestureRecognizersOfGesture_.push_back(recognizer);
            }
        }
    }
    std::vector<std::weak_ptr<GestureRecognizer>> peers(gestureRecognizersOfGesture_.begin(),
                                                        gestureRecognizersOfGesture_.end());
    for (const auto& recognizer : gestureRecognizersOfGesture_) {
        recognizer->setPeers(peers);
    }
    dispatch(TouchPhase::began, {touch});
    return touch;
}

void Window::touchMove(const std::shared_ptr<Touch>& touch, Point point) {
    touch->previousLocationInWindow = touch->locationInWindow;
    touch->locationInWindow = point;
    touch->phase = TouchPhase::moved;
    touch->timestamp = nowSeconds();
    dispatch(TouchPhase::moved, {touch});
}

void Window::touchUp(const std::shared_ptr<Touch>& touch) {
    touch->phase = TouchPhase::ended;
    touch->timestamp = nowSeconds();
    lastTapTime_ = touch->timestamp;
    lastTapPoint_ = touch->locationInWindow;
    lastTapCount_ = touch->tapCount;
    dispatch(TouchPhase::ended, {touch});
}

// Leaves the last-tap record alone, so a cancelled touch never counts towards a multiple tap.
void Window::touchCancel(const std::shared_ptr<Touch>& touch) {
    touch->phase = TouchPhase::cancelled;
    dispatch(TouchPhase::cancelled, {touch});
}

void Window::tap(Point point) {
    touchUp(touchDown(point));
}

void Window::dispatch(TouchPhase phase, const TouchSet& touches) {
    // A handler may drop the last other reference to the window; this one keeps it alive until
    // dispatch returns.
    const std::shared_ptr<Window> keep = std::static_pointer_cast<Window>(shared_from_this());
    const Event event = makeEvent();
    // Iterating a copy lets a handler start a touch, which changes the member list, without
    // invalidating the loop.
    const auto recognizers = gestureRecognizersOfGesture_;
    for (const auto& recognizer : recognizers) {
        if (recognizer->state() == GestureRecognizerState::failed ||
            recognizer->state() == GestureRecognizerState::cancelled) {
            continue;
        }
        auto recognizerView = recognizer->view();
        TouchSet mine;
        for (const auto& touch : touches) {
            auto touched = touch->view.lock();
            // A view counts as its own descendant, so a recogniser gets touches on its own view as
            // well as on those below it.
            if (touched && recognizerView && touched->isDescendant(recognizerView.get())) {
                mine.push_back(touch);
            }
        }
        if (mine.empty()) {
            continue;
        }
        switch (phase) {
        case TouchPhase::began:
            recognizer->touchesBegan(mine, event);
            break;
        case TouchPhase::moved:
        case TouchPhase::stationary:
            recognizer->touchesMoved(mine, event);
            break;
        case TouchPhase::ended:
            recognizer->touchesEnded(mine, event);
            break;
        case TouchPhase::cancelled:
            recognizer->touchesCancelled(mine, event);
            break;
        }
    }

    // A recogniser that recognised takes the touches away from the views.
    if (!viewsCancelled_) {
        // Suppose a recogniser turns to ended on touchUp: the view that got touchesBegan now gets
        // touchesCancelled, and no touchesEnded, because the flag also closes the block below.
        const bool taken = std::any_of(recognizers.begin(), recognizers.end(), [](const auto& r) {
            return r->cancelsTouchesInView() && isActive(*r);
        });
        if (taken) {
            viewsCancelled_ = true;
            std::map<View*, TouchSet> byView;
            std::map<View*, std::shared_ptr<View>> views;
            // Every active touch is cancelled, not just those of this call, since views hear
            // nothing more until a new gesture clears the flag.
            for (const auto& touch : activeTouches_) {
                if (auto view = touch->view.lock()) {
                    byView[view.get()].push_back(touch);
                    views[view.get()] = view;
                }
            }
            for (auto& [raw, set] : byView) {
                views[raw]->touchesCancelled(set, event);
            }
        }
    }
    if (!viewsCancelled_) {
        std::map<View*, TouchSet> byView;
        // Holds the views strongly, so one handler removing another view cannot destroy it before
        // its turn.
        std::map<View*, std::shared_ptr<View>> views;
        for (const auto& touch : touches) {
            if (auto view = touch->view.lock()) {
                byView[view.get()].push_back(touch);
                views[view.get()] = view;
            }
        }
        for (auto& [raw, set] : byView) {
            auto& view = views[raw];
            switch (phase) {
            case TouchPhase::began:
                view->touchesBegan(set, event);
                break;
            case TouchPhase::moved:
            case TouchPhase::stationary:
                view->touchesMoved(set, event);
                break;
            case TouchPhase::ended:
                view->touchesEnded(set, event);
                break;
            case TouchPhase::cancelled:
                view->touchesCancelled(set, event);
                break;
            }
        }
    }

    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
        for (const auto& touch : touches) {
            std::erase(activeTouches_, touch);
        }
        // With two fingers down, lifting the first resets nothing; recognisers wait for the last
        // one. Those still began or changed are not reset here.
        if (activeTouches_.empty()) {
            for (const auto& recognizer : recognizers) {
                if (isFinished(*recognizer) ||
                    recognizer->state() == GestureRecognizerState::possible) {
                    recognizer->reset();
                }
            }
            gestureRecognizersOfGesture_.clear();
        }
    }
}

} // namespace sys::ui
