// The window the application delegate builds itself when its window is read before launch:
// every touch keeps the device from dimming, and 270 s after the last touch the system's own
// idle behaviour returns.
#pragma once

#include "system/runtime/Timer.hpp"
#include "system/ui/Window.hpp"

#include <optional>

namespace velmora {

class VLWindow : public sys::ui::Window {
public:
    static constexpr int IDLE_TIMEOUT = 270;

    using sys::ui::Window::Window;

    std::shared_ptr<sys::ui::View> hitTest(sys::ui::Point point,
                                           const sys::ui::Event* event) override;

    void resetIdleTimer();
    void enableStandardIdleTimer();
    const std::optional<sys::Timer>& idleTimer() const { return idleTimer_; }

private:
    std::optional<sys::Timer> idleTimer_;
};

} // namespace velmora
