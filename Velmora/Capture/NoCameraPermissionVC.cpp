/*
 * Shows the camera-permission step over the capture screen and takes it away once access is
 * granted. One process-wide slot holds the current overlay; updateOverlay compares it with the
 * given capture screen and the access status, and removeOverlay empties it. A grant from the
 * button travels through the main loop to didFinishBlock, which removes the overlay and then has
 * the screen refresh its access.
 */
#include "Velmora/Capture/NoCameraPermissionVC.hpp"

#include "Velmora/Capture/CameraViewController.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Screen.hpp"

namespace velmora {

using Camera = sys::privacy::CameraAuthorization;

namespace {

std::shared_ptr<NoCameraPermissionVC>& overlaySlot() {
    static std::shared_ptr<NoCameraPermissionVC> overlay;
    return overlay;
}

} // namespace

std::shared_ptr<NoCameraPermissionVC> NoCameraPermissionVC::overlay() {
    return overlaySlot();
}

void NoCameraPermissionVC::buttonTapped() {
    std::weak_ptr<NoCameraPermissionVC> weakSelf = weakAs<NoCameraPermissionVC>();
    Camera::shared().requestAccess([weakSelf](bool granted) {
        // The answer is handled in a main-loop task, which keeps the view work there whatever
        // context the callback arrives in.
        sys::mainLoop().post([weakSelf, granted] {
            if (!granted) {
                if (const auto settings =
                        sys::URL::fromString(sys::ui::Application::openSettingsURLString)) {
                    sys::ui::Application::shared().open(*settings);
                }
                return;
            }
            // The local strong reference matters: didFinishBlock empties the slot, which could
            // otherwise destroy this object, and the running block with it, halfway through.
            if (auto self = weakSelf.lock(); self && self->didFinishBlock) {
                self->didFinishBlock();
            }
        });
    });
}

void NoCameraPermissionVC::updateOverlay(CameraViewController& camera) {
    if (Camera::shared().status() == Camera::Status::authorized) {
        removeOverlay();
        return;
    }
    if (const auto& shown = overlaySlot()) {
        const auto view = shown->viewIfLoaded();
        // Already over this very screen, so repeated calls add nothing.
        if (view && view->superview() == camera.view()) {
            return;
        }
        // The overlay of a capture screen that is gone (or another one): this screen gets its own.
        removeOverlay();
    }
    auto overlay = sys::ui::make<NoCameraPermissionVC>();
    auto view = overlay->view();
    overlay->baseView().button->setTitleText(
        sys::Bundle::main().localizedString("main.no.camera.permision.button.settings.title"));
    // The slot is static and holds this block through the overlay, so the screen is captured
    // weakly; a strong reference would keep a closed screen alive.
    overlay->didFinishBlock = [weakCamera = camera.weakAs<CameraViewController>()] {
        removeOverlay();
        if (auto screen = weakCamera.lock()) {
            screen->refreshCameraAccess();
        }
    };
    view->setTranslatesAutoresizingMaskIntoConstraints(true);
    view->setAutoresizingMask(sys::ui::flexibleWidth | sys::ui::flexibleHeight);
    view->setFrame(camera.view()->bounds());
    overlay->labelAppName_->setHidden(true);
    camera.view()->addSubview(view);
    camera.camearNoPermissionView = view;
    if (sys::ui::Device::current().userInterfaceIdiom() != sys::ui::UserInterfaceIdiom::pad) {
        if (auto main = currentMainViewController(); main && main->tabBar) {
            // Keeps the button 13 points above the tab bar, so a bar 50 points high gives 63.
            overlay->baseView().constraintButtonBottom = main->tabBar->tabBar->barHeight() + 13;
        }
    }
    if (sys::ui::Screen::main().bounds().height() == 568) {
        overlay->baseView().imageTopConstraint = 60;
    }
    // From here the slot owns the overlay, which would otherwise be freed when this function
    // returns.
    overlaySlot() = overlay;
}

void NoCameraPermissionVC::removeOverlay() {
    auto& overlay = overlaySlot();
    if (!overlay) {
        return;
    }
    if (auto view = overlay->viewIfLoaded()) {
        view->removeFromSuperview();
    }
    overlay.reset();
}

} // namespace velmora
