/*
 * Builds a draggable round button in its own window and passes its gestures outward as plain
 * callbacks. A gesture goes from the button to the container view, then through the view
 * controller to the visibility manager, whose owner sets the final functions. Each step looks up
 * its function only when the gesture happens, so the functions may be set or replaced after the
 * views exist. The container's stored position is the button's centre and changes only through a
 * drag.
 */
#include "libs/staff_menu/Implementation/SecretMenuFAB.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "system/ui/LongPressGestureRecognizer.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>

namespace secretmenu {
namespace {

constexpr double fabSide = 50;

// The left and top edges are inside, the right and bottom ones outside: for a frame from 0 to 50,
// x = 0 hits and x = 50 misses. A null rectangle contains nothing.
bool contains(const sys::ui::Rect& rect, sys::ui::Point point) {
    return !rect.isNull() && point.x >= rect.minX() && point.x < rect.minX() + rect.width() &&
           point.y >= rect.minY() && point.y < rect.minY() + rect.height();
}

// Calls a function stored in a member of the target, if the target still exists and the function
// is set. The locked pointer keeps the target alive during the call.
template <class T>
void call(const std::weak_ptr<T>& weak, std::function<void()> T::* member) {
    if (const auto target = weak.lock(); target && (target.get()->*member)) {
        (target.get()->*member)();
    }
}

} // namespace

// For a frame of 400 × 800 at the origin, the centre starts at (320, 680).
SecretMenuFABContainerView::SecretMenuFABContainerView(sys::ui::Rect frame)
    : View(frame)
    , position{frame.origin.x + frame.size.width - 80, frame.origin.y + frame.size.height - 120} {}

void SecretMenuFABContainerView::didInit() {
    View::didInit();
    fab = sys::ui::make<sys::ui::Button>();
    addSubview(fab);
    fab->setUserInteractionEnabled(true);
    // The view holds the button and the button holds these handlers, so a strong capture would be
    // a cycle that keeps the view alive.
    const auto weak = weakAs<SecretMenuFABContainerView>();

    auto pan = sys::ui::make<sys::ui::PanGestureRecognizer>([weak](sys::ui::GestureRecognizer& r) {
        if (const auto container = weak.lock()) {
            container->moveWithGestureRecognizer(r);
        }
    });
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    fab->addGestureRecognizer(pan);

    tamblin::setAction<sys::ui::Button>(*fab, sys::ui::touchUpInside, [weak](sys::ui::Button&) {
        call(weak, &SecretMenuFABContainerView::didToggleSecretMenuVisibility);
    });
    fab->addGestureRecognizer(
        sys::ui::make<sys::ui::LongPressGestureRecognizer>([weak](sys::ui::GestureRecognizer& r) {
            if (const auto container = weak.lock()) {
                container->onFABLongPressWithGestureRecognizer(r);
            }
        }));

    setBackgroundColor(sys::ui::Color::clear());
    fab->setTitle("⚙️", sys::ui::normalState);
    fab->setBackgroundColor(sys::ui::Color::black());
    const auto layer = fab->layer();
    layer->setBorderWidth(5);
    layer->setBorderColor(sys::ui::Color::white().withAlphaComponent(0.3));
    layer->setShadowOpacity(1);
    layer->setShadowRadius(5);
    layer->setShadowOffset({3, 5});
    layer->setShadowColor(sys::ui::Color::black().withAlphaComponent(0.5));
    fab->setFrame({{0, 0}, {fabSide, fabSide}});
    fab->setCenter(position);
}

std::shared_ptr<sys::ui::View> SecretMenuFABContainerView::hitTest(sys::ui::Point point,
                                                                   const sys::ui::Event*) {
    // Gives nullptr off the button, even inside the container, so the container itself never takes
    // a touch.
    return contains(fab->frame(), point) ? fab : nullptr;
}

void SecretMenuFABContainerView::layoutSubviews() {
    View::layoutSubviews();
    // Setting the frame at the origin would move the centre to (25, 25), so the centre is saved
    // first and put back, which keeps a dragged button in place through a layout. Half the height,
    // 25, as corner radius makes the 50-point square a circle.
    const sys::ui::Point center = fab->center();
    fab->setFrame({{0, 0}, {fabSide, fabSide}});
    fab->setCenter(center);
    fab->layer()->setCornerRadius(fab->frame().size.height / 2);
}

void SecretMenuFABContainerView::moveWithGestureRecognizer(sys::ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<sys::ui::PanGestureRecognizer&>(recognizer);
    const sys::ui::Point translation = pan.translation(this);
    // Zeroing the translation makes the next call report only the movement since this one;
    // otherwise earlier movement would be added to the position again.
    pan.setTranslation({0, 0}, this);
    const sys::ui::Size size = bounds().size;
    const sys::ui::Size button = fab->frame().size;
    // A container smaller than the button leaves the button where it is.
    if (size.width < button.width || size.height < button.height) {
        // Clamping needs its lower bound not above the upper one: a width of 40 would give 25 and
        // 15, for which std::clamp is undefined.
        return;
    }
    // The centre stays half a button away from each edge. In a width of 400 it ranges from 25 to
    // 375, so a drag of 100 from 320 stops at 375, not 420.
    const sys::ui::Point moved{
        std::clamp(position.x + translation.x, button.width / 2, size.width - button.width / 2),
        std::clamp(position.y + translation.y, button.height / 2, size.height - button.height / 2),
    };
    if (moved.x != position.x || moved.y != position.y) {
        position = moved;
        fab->setCenter(position);
    }
}

void SecretMenuFABContainerView::onFABLongPressWithGestureRecognizer(
    sys::ui::GestureRecognizer& recognizer) {
    // The recognizer reports several states during one press. Acting on the end alone gives one
    // call per press, when the finger lifts, and none for a cancelled press.
    if (recognizer.state() == sys::ui::GestureRecognizerState::ended && didToggleFABVisibility) {
        didToggleFABVisibility();
    }
}

// Replaces the default view with the container, using the default view's frame. The container's
// callbacks hold the controller weakly, since the controller owns the container.
void SecretMenuFABViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    fabContainer = sys::ui::make<SecretMenuFABContainerView>(view()->frame());
    setView(fabContainer);
    const auto weak = weakAs<SecretMenuFABViewController>();
    fabContainer->didToggleSecretMenuVisibility = [weak] {
        call(weak, &SecretMenuFABViewController::didToggleSecretMenuVisibility);
    };
    fabContainer->didToggleFABVisibility = [weak] {
        call(weak, &SecretMenuFABViewController::didToggleFABVisibility);
    };
}

SecretMenuFABContainerWindow::SecretMenuFABContainerWindow(sys::ui::Rect frame)
    : Window(frame) {
    setBackgroundColor(sys::ui::Color::clear());
    setWindowLevel(sys::ui::WindowLevel::alert);
}

// Refuses a point off the button, or any point before the controller's view has loaded, when there
// is no container yet.
bool SecretMenuFABContainerWindow::pointInside(sys::ui::Point point, const sys::ui::Event*) const {
    const auto controller =
        std::dynamic_pointer_cast<SecretMenuFABViewController>(rootViewController());
    return controller && controller->fabContainer &&
           contains(controller->fabContainer->fab->frame(), point);
}

const std::shared_ptr<SecretMenuFABContainerWindow>& FABVisibilityManager::window() {
    if (window_) {
        return window_;
    }
    window_ = sys::ui::make<SecretMenuFABContainerWindow>(sys::ui::Screen::main().bounds());
    window_->setWindowHidden(true);
    auto controller = sys::ui::make<SecretMenuFABViewController>();
    // The window is handed out as a shared pointer and may outlive the manager. The callbacks use
    // `this` only while this token can be locked; it is declared after the window, so it expires
    // before the manager lets the window go.
    const std::weak_ptr<bool> alive = alive_;
    controller->didToggleFABVisibility = [this, alive] {
        if (alive.lock() && didToggleFABVisibility) {
            didToggleFABVisibility();
        }
    };
    controller->didToggleSecretMenuVisibility = [this, alive] {
        if (alive.lock() && didToggleSecretMenuVisibility) {
            didToggleSecretMenuVisibility();
        }
    };
    window_->setRootViewController(controller);
    return window_;
}

} // namespace secretmenu
