// The Qelt kit's alert presenter: a simple alert (title, message, buttons with handlers) shown
// from any code, on a given controller or in a window of its own laid over everything, whose
// root controller follows the orientations of the app underneath. A shown alert keeps itself
// alive until it is dismissed, so callers may drop their reference at once.
#pragma once

#include "system/ui/AlertController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/geometry/Color.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelt {

class QeltAlert;

class QeltAlertButton : public std::enable_shared_from_this<QeltAlertButton> {
public:
    using Handler = std::function<void(QeltAlertButton&)>;

    static std::shared_ptr<QeltAlertButton> alertButtonWithTitle(std::string title, long tag = 0,
                                                                 Handler handler = {});
    QeltAlertButton(std::string title, long tag, Handler handler);

    const std::string& title() const { return title_; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    std::shared_ptr<QeltAlert> alert() const { return alert_.lock(); }
    bool needsDestructiveStyle = false;

    void invokeHandler();
    // An action with the button's title and the style, whose handler calls `invokeHandler`.
    std::shared_ptr<sys::ui::AlertAction> makeAlertActionWithStyle(sys::ui::AlertActionStyle style);

private:
    friend class QeltAlert;
    std::string title_;
    long tag_;
    Handler handler_;
    std::weak_ptr<QeltAlert> alert_;
};

// Tells when its view has disappeared.
class QeltAlertController : public sys::ui::AlertController {
public:
    using sys::ui::AlertController::AlertController;
    std::function<void()> didDismissBlock;
    void viewDidDisappear(bool animated) override;
};

// The root controller of the alert's own window.
class QeltModestViewController : public sys::ui::ViewController {
public:
    // Interface orientations: portrait 1, portrait upside down 2, landscape right 3, left 4.
    int masterOrientation = 1;
    unsigned masterOrientationMask = 0;
    bool useMasterOrientationMask = false;

    void setMasterOrientationMask(unsigned mask);
    unsigned supportedOrientationsMaskFromMasterOrientation() const;
    // The master mask when it shares an orientation with the app's, else the app's.
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
};

// The alert's own window: alert level, clear, following the screen's size.
class QeltMessageWindow : public sys::ui::Window {
public:
    void didInit() override;
};

class QeltAlert : public std::enable_shared_from_this<QeltAlert> {
public:
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<sys::ui::Color> tintColor;
    // Shown on this controller when set, else in the alert's own window.
    std::shared_ptr<sys::ui::ViewController> presentingController;

    const std::shared_ptr<QeltAlertButton>& cancelButton() const { return cancelButton_; }
    const std::vector<std::shared_ptr<QeltAlertButton>>& buttons() const { return buttons_; }
    // Replaces the list as it is, without the check.
    void setButtons(std::vector<std::shared_ptr<QeltAlertButton>> buttons) {
        buttons_ = std::move(buttons);
    }
    const std::shared_ptr<QeltMessageWindow>& alertWindow() const { return alertWindow_; }
    const std::shared_ptr<QeltAlertController>& controller() const { return controller_; }

    // Accepted only when the button passes `verifyAlertButton`; a refused one is ignored.
    void setCancelButton(const std::shared_ptr<QeltAlertButton>& button);
    void addButton(const std::shared_ptr<QeltAlertButton>& button);
    // A button that belongs to no alert yet and has a title.
    static bool verifyAlertButton(const std::shared_ptr<QeltAlertButton>& button);

    // Presents on the main loop: the buttons' actions in order, the cancel action last.
    void show();
    // Takes the alert off the screen without calling a handler; nothing when never shown.
    void dismissAnimated(bool animated);
    void keep() { self_ = shared_from_this(); }
    void free() { self_.reset(); }
    bool isKept() const { return self_ != nullptr; }

    // The orientations of the app's top controller; the status bar's when none says.
    static unsigned underControllerSupportedOrientation();
    static unsigned maskFromOrientation(int orientation);

private:
    void present();

    std::shared_ptr<QeltAlertButton> cancelButton_;
    std::vector<std::shared_ptr<QeltAlertButton>> buttons_;
    std::shared_ptr<QeltMessageWindow> alertWindow_;
    std::shared_ptr<QeltAlertController> controller_;
    std::shared_ptr<QeltModestViewController> root_;
    std::shared_ptr<QeltAlert> self_;
};

} // namespace qelt
