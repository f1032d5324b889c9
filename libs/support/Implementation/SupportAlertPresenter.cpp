/*
 * Shows an alert in a temporary window one step above the alert window level and takes that window
 * down once a button is tapped. show() picks the scene, remembers its key window, builds the
 * overlay and presents from it; both button actions end in finish(), which gives the earlier
 * window its key status back. A std::shared_ptr must already own the presenter when show() runs,
 * because shared_from_this() throws otherwise.
 */
#include "libs/support/Implementation/SupportAlertPresenter.hpp"

#include "system/foundation/Locale.hpp"
#include "system/foundation/StringFormat.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Pasteboard.hpp"
#include "system/ui/WindowScene.hpp"

#include <array>

namespace customersupport {

SupportAlertPresenter::SupportAlertPresenter(std::string emailAddress,
                                             SupportConfiguration::Alert configuration,
                                             sys::ui::Application& application)
    : emailAddress_(std::move(emailAddress))
    , configuration_(std::move(configuration))
    , application_(application) {}

void SupportAlertPresenter::show() {
    std::shared_ptr<sys::ui::WindowScene> scene;
    for (const auto& connected : application_.connectedScenes()) {
        if ((scene = std::dynamic_pointer_cast<sys::ui::WindowScene>(connected))) {
            break;
        }
    }
    if (!scene) {
        return;
    }
    // Read before the overlay becomes key, since a later read could no longer give the window that
    // finish() has to restore.
    originalWindow_ = scene->keyWindow();
    overlayWindow_ = scene->makeWindow();
    overlayWindow_->setWindowLevel(sys::ui::WindowLevel::alert + 1);
    // The alert needs a view controller to present it, and a new window has none of its own to
    // offer.
    overlayWindow_->setRootViewController(sys::ui::make<sys::ui::ViewController>());
    overlayWindow_->makeKeyAndVisible();

    const std::array arguments{sys::FormatArgument::object(emailAddress_)};
    const auto alert = sys::ui::make<sys::ui::AlertController>(
        configuration_.title,
        sys::formatString(configuration_.message, sys::Locale::current(), arguments),
        sys::ui::AlertControllerStyle::alert);
    // The actions keep the presenter until one of them has run.
    const auto self = shared_from_this();
    alert->addAction(sys::ui::make<sys::ui::AlertAction>(
        configuration_.copyEmailButton, sys::ui::AlertActionStyle::defaultStyle,
        [self](sys::ui::AlertAction&) {
            sys::ui::Pasteboard::general().setString(self->emailAddress_);
            self->finish();
        }));
    alert->addAction(sys::ui::make<sys::ui::AlertAction>(
        configuration_.okButton, sys::ui::AlertActionStyle::cancel,
        [self](sys::ui::AlertAction&) { self->finish(); }));
    overlayWindow_->rootViewController()->present(alert, true);
}

void SupportAlertPresenter::finish() {
    // Null when the scene had no key window; then only the overlay is taken away.
    if (originalWindow_) {
        originalWindow_->makeKeyAndVisible();
    }
    if (overlayWindow_) {
        overlayWindow_->setWindowHidden(true);
    }
    overlayWindow_.reset();
}

} // namespace customersupport
