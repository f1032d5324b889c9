/*
 * Uses hit testing as the sign of a touch: each one turns the system's idle timer off and restarts
 * a single one-shot timer, whose firing turns it on again.
 */
#include "Velmora/App/VLWindow.hpp"

#include "system/ui/Application.hpp"

namespace velmora {

std::shared_ptr<sys::ui::View> VLWindow::hitTest(sys::ui::Point point,
                                                 const sys::ui::Event* event) {
    resetIdleTimer();
    return sys::ui::Window::hitTest(point, event);
}

void VLWindow::resetIdleTimer() {
    sys::ui::Application::shared().setIdleTimerDisabled(true);
    if (idleTimer_ && idleTimer_->isActive()) {
        idleTimer_->cancel();
    }
    // A weak reference, so that a pending timer does not keep a closed window alive for up to 270
    // s.
    std::weak_ptr<VLWindow> weakSelf = weakAs<VLWindow>();
    idleTimer_ = sys::Timer::once(std::chrono::seconds(IDLE_TIMEOUT), sys::mainLoop(), [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->enableStandardIdleTimer();
        }
    });
}

void VLWindow::enableStandardIdleTimer() {
    if (idleTimer_ && idleTimer_->isActive()) {
        idleTimer_->cancel();
    }
    idleTimer_.reset();
    sys::ui::Application::shared().setIdleTimerDisabled(false);
}

} // namespace velmora
