/*
 * Turns an alert description into system actions and a controller, and manages how long the pieces
 * live. show() posts to the main loop, where present() takes a self reference, builds the actions
 * and puts the controller on the given presenter or on a root controller in a new window. When the
 * alert's view disappears, a block tears down that window, if there is one, and releases the self
 * reference. Buttons and those blocks point back to the alert weakly, so they do not keep it
 * alive.
 */
#include "platform/device/QeltAlert.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"

namespace qelt {
namespace {

using sys::ui::AlertActionStyle;

// The interface orientation the status bar shows for the device's orientation.
int statusBarOrientation() {
    switch (sys::ui::Device::current().orientation()) {
    case sys::ui::DeviceOrientation::portraitUpsideDown:
        return 2;
    // Device and interface name opposite sides: a device turned to landscape left shows the
    // landscape right interface, number 3.
    case sys::ui::DeviceOrientation::landscapeLeft:
        return 3;
    case sys::ui::DeviceOrientation::landscapeRight:
        return 4;
    default:
        return 1;
    }
}

} // namespace

std::shared_ptr<QeltAlertButton> QeltAlertButton::alertButtonWithTitle(std::string title, long tag,
                                                                       Handler handler) {
    // The button has to be owned by a shared pointer, because makeAlertActionWithStyle calls
    // shared_from_this.
    return std::make_shared<QeltAlertButton>(std::move(title), tag, std::move(handler));
}

QeltAlertButton::QeltAlertButton(std::string title, long tag, Handler handler)
    : title_(std::move(title))
    , tag_(tag)
    , handler_(std::move(handler)) {}

void QeltAlertButton::invokeHandler() {
    if (handler_) {
        handler_(*this);
    }
}

std::shared_ptr<sys::ui::AlertAction>
QeltAlertButton::makeAlertActionWithStyle(AlertActionStyle style) {
    // The action's handler holds the button strongly, so the button outlives the caller's
    // reference for as long as the action exists.
    return sys::ui::make<sys::ui::AlertAction>(
        title_, style,
        [button = shared_from_this()](sys::ui::AlertAction&) { button->invokeHandler(); });
}

void QeltAlertController::viewDidDisappear(bool animated) {
    AlertController::viewDidDisappear(animated);
    if (didDismissBlock) {
        didDismissBlock();
    }
}

void QeltModestViewController::setMasterOrientationMask(unsigned mask) {
    // The flag is set along with the mask, so that even a mask of 0 counts as given and
    // masterOrientation is no longer consulted for the supported orientations.
    masterOrientationMask = mask;
    useMasterOrientationMask = true;
}

unsigned QeltModestViewController::supportedOrientationsMaskFromMasterOrientation() const {
    return masterOrientation == 3 || masterOrientation == 4
               ? sys::ui::landscapeMask
               : sys::ui::portraitMask | sys::ui::portraitUpsideDownMask;
}

unsigned QeltModestViewController::supportedInterfaceOrientations() const {
    const unsigned mask = useMasterOrientationMask
                              ? masterOrientationMask
                              : supportedOrientationsMaskFromMasterOrientation();
    // The stand-in application supports every orientation for its windows.
    const unsigned application = sys::ui::allOrientationsMask;
    return (mask & application) != 0 ? mask : application;
}

bool QeltModestViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    // The mask bit of an orientation is 1 shifted by its number, so landscape right (3) tests bit
    // value 8. Only masterOrientation is considered here, not an explicit master mask.
    return (supportedOrientationsMaskFromMasterOrientation() & (1u << orientation)) != 0;
}

void QeltMessageWindow::didInit() {
    Window::didInit();
    setWindowLevel(sys::ui::WindowLevel::alert);
    setBackgroundColor(sys::ui::Color::clear());
    setAutoresizingMask(sys::ui::flexibleWidth | sys::ui::flexibleHeight);
}

bool QeltAlert::verifyAlertButton(const std::shared_ptr<QeltAlertButton>& button) {
    // The link is weak, so a button whose former alert has been destroyed passes again.
    return button && !button->alert_.lock() && !button->title().empty();
}

void QeltAlert::setCancelButton(const std::shared_ptr<QeltAlertButton>& button) {
    if (!verifyAlertButton(button)) {
        return;
    }
    cancelButton_ = button;
    // The alert owns the button; a strong link back would keep both alive forever. The alert must
    // itself be held by a shared pointer for this link to be set.
    button->alert_ = weak_from_this();
}

void QeltAlert::addButton(const std::shared_ptr<QeltAlertButton>& button) {
    if (!verifyAlertButton(button)) {
        return;
    }
    buttons_.push_back(button);
    button->alert_ = weak_from_this();
}

unsigned QeltAlert::maskFromOrientation(int orientation) {
    switch (orientation) {
    case 2:
        return sys::ui::portraitUpsideDownMask;
    case 3:
        return sys::ui::landscapeRightMask;
    case 4:
        return sys::ui::landscapeLeftMask;
    default:
        return sys::ui::portraitMask;
    }
}

unsigned QeltAlert::underControllerSupportedOrientation() {
    const unsigned statusBar = maskFromOrientation(statusBarOrientation());
    unsigned mask = statusBar;
    const auto window = sys::ui::Application::shared().keyWindow();
    // Every controller of the stand-in autorotates.
    for (auto controller = window ? window->rootViewController() : nullptr; controller;
         controller = controller->presentedViewController()) {
        const unsigned supported = controller->supportedInterfaceOrientations();
        // Each step overwrites the last, so the controller presented on top decides. If it reports
        // 0, the status bar's mask is used, not that of a controller below it.
        mask = supported != 0 ? supported : statusBar;
    }
    return mask;
}

void QeltAlert::show() {
    // The posted task holds the alert until present() runs and takes over with keep(), so there is
    // no gap in ownership between the two.
    sys::mainLoop().post([alert = shared_from_this()] { alert->present(); });
}

void QeltAlert::present() {
    keep();
    controller_ =
        sys::ui::make<QeltAlertController>(title, message, sys::ui::AlertControllerStyle::alert);
    if (tintColor) {
        controller_->view()->setTintColor(tintColor);
    }
    for (const auto& button : buttons_) {
        controller_->addAction(button->makeAlertActionWithStyle(
            button->needsDestructiveStyle ? AlertActionStyle::destructive
                                          : AlertActionStyle::defaultStyle));
    }
    if (cancelButton_) {
        controller_->addAction(cancelButton_->makeAlertActionWithStyle(
            cancelButton_->needsDestructiveStyle ? AlertActionStyle::destructive
                                                 : AlertActionStyle::cancel));
    }
    // The alert owns the controller and the controller owns the block, so a strong capture would
    // close a cycle.
    const std::weak_ptr<QeltAlert> weak = weak_from_this();
    if (presentingController) {
        controller_->didDismissBlock = [weak] {
            if (auto alert = weak.lock()) {
                alert->free();
            }
        };
        presentingController->present(controller_, true);
        return;
    }
    // This must be read before the new window becomes key, since it starts from the key window and
    // would otherwise see the alert's own root controller.
    const unsigned underneath = underControllerSupportedOrientation();
    alertWindow_ = sys::ui::make<QeltMessageWindow>();
    controller_->didDismissBlock = [weak] {
        // The locked pointer keeps the alert alive to the end of the block, even when free() drops
        // the self reference.
        if (auto alert = weak.lock()) {
            if (alert->alertWindow_) {
                alert->alertWindow_->setWindowHidden(true);
                alert->alertWindow_.reset();
            }
            alert->root_.reset();
            alert->free();
        }
    };
    root_ = sys::ui::make<QeltModestViewController>();
    root_->setMasterOrientationMask(underneath);
    alertWindow_->setRootViewController(root_);
    alertWindow_->makeKeyAndVisible();
    // Presenting comes last, once the root controller has its mask and sits in a visible window.
    root_->present(controller_, true);
}

void QeltAlert::dismissAnimated(bool animated) {
    if (!controller_) {
        return;
    }
    const auto presenter =
        root_ ? std::static_pointer_cast<sys::ui::ViewController>(root_) : presentingController;
    // Once the own window's block has run, root_ is empty, and without a presentingController
    // there is nothing left to dismiss from.
    if (presenter) {
        presenter->dismiss(animated);
    }
    // This stays the last step because it may release the last reference to the alert. The
    // dismissal block may call free() as well; resetting an empty pointer does nothing.
    free();
}

} // namespace qelt
