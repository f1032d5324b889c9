/*
 * Subscribes to two notifications at construction and answers each by dismissing whatever sheet
 * the callback names at that moment. Resigning active defers the dismissal to a main loop task,
 * while a turn dismisses within the handler. Both handlers capture this, so the object has to stay
 * at one address.
 */
#include "Velmora/Share/ShareSheetDismissal.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"

namespace velmora {

using namespace sys::ui;

ShareSheetDismissal::ShareSheetDismissal(
    std::function<std::shared_ptr<ViewController>()> shownSheet)
    : shownSheet_(std::move(shownSheet)) {
    // The tokens end both observations before the members they reach are gone.
    resignObserver_ = sys::NotificationCenter::defaultCenter().addObserver(
        ApplicationNotification::willResignActive, nullptr,
        [this](const sys::Notification&) { applicationDidMoveToBackground(); });
    rotateObserver_ = sys::NotificationCenter::defaultCenter().addObserver(
        deviceOrientationDidChangeNotification, nullptr,
        [this](const sys::Notification&) { didRotate(); });
}

void ShareSheetDismissal::applicationDidMoveToBackground() {
    // The task carries a weak reference, so a sheet freed before the task runs is skipped and not
    // kept alive for it.
    std::weak_ptr<ViewController> sheet = shownSheet_();
    sys::MainLoop::current().post([sheet] {
        if (auto shown = sheet.lock()) {
            shown->dismiss(false);
        }
    });
}

void ShareSheetDismissal::didRotate() {
    if (Device::current().userInterfaceIdiom() != UserInterfaceIdiom::pad) {
        return;
    }
    const auto orientation = Device::current().orientation();
    if (orientation == DeviceOrientation::faceUp || orientation == DeviceOrientation::faceDown) {
        return;
    }
    if (auto shown = shownSheet_()) {
        shown->dismiss(false);
    }
}

} // namespace velmora
