// Shows the alert a secret-menu handler returned: bridges a SecretMenuAlert to an alert
// controller with its text fields and buttons, presented from a plain view controller of its
// own that the owner's row places behind itself. Main thread only.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuAlert.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace secretmenu {

// Whether the owner's alert is on screen: true exactly while the owner holds an alert; writing
// false clears it, writing true does nothing.
struct AlertBinding {
    std::function<bool()> get;
    std::function<void(bool)> set;

    // Over an owner's alert state, which must outlive the binding.
    static AlertBinding over(std::optional<SecretMenuAlert>& state);
};

class UIKitAlert {
public:
    UIKitAlert() = default;
    // Presents from `presenter` (held weakly), for a screen that hosts its own alerts.
    explicit UIKitAlert(std::weak_ptr<sys::ui::ViewController> presenter)
        : presenter_(std::move(presenter)) {}

    // The controller the alerts are presented from: the presenter given, else a plain
    // controller made on first use.
    std::shared_ptr<sys::ui::ViewController> viewController();

    // Runs on every change of the alert or of the binding. With no alert the binding is set to
    // false. While presented and nothing is shown yet, a new alert controller is presented on
    // the next main-queue turn; when the binding turns false, the alert this bridge presented
    // is dismissed.
    void update(const std::optional<SecretMenuAlert>& alert, const AlertBinding& isPresented);

    // The alert controller made last, while it lives.
    std::shared_ptr<sys::ui::AlertController> alertController() const {
        return alertController_.lock();
    }

private:
    std::shared_ptr<sys::ui::AlertController> makeAlertController(const SecretMenuAlert& alert,
                                                                  const AlertBinding& isPresented);

    std::weak_ptr<sys::ui::ViewController> presenter_;
    std::shared_ptr<sys::ui::ViewController> viewController_;
    std::weak_ptr<sys::ui::AlertController> alertController_;
};

} // namespace secretmenu
