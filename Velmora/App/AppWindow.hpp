// The window the launch sequence makes key: it keeps a debug button on top and carries the
// toast stack, a vertical stack of transient views along the top of the window.
#pragma once

#include "system/ui/StackView.hpp"
#include "system/ui/Window.hpp"

#include <memory>

namespace velmora {

class AppWindow;

class ToastManagerProtocol {
public:
    virtual ~ToastManagerProtocol() = default;
    // Fades the toast out, hides it, then removes it; a view not in the stack changes nothing.
    virtual void dismiss(const std::shared_ptr<sys::ui::View>& toast) = 0;
};

class ToastManager : public sys::ui::StackView, public ToastManagerProtocol {
public:
    // Made with `sys::ui::make<ToastManager>(window)`: added to the window and pinned below
    // its top margin, 8 points in from either side.
    explicit ToastManager(const std::shared_ptr<AppWindow>& appWindow);
    void didInit() override;
    void layoutSubviews() override;
    void dismiss(const std::shared_ptr<sys::ui::View>& toast) override;

private:
    std::weak_ptr<AppWindow> appWindow_;
};

class AppWindow : public sys::ui::Window {
public:
    static constexpr const char* debugButtonIdentifier = "DEBUG_BUTTON";

    using sys::ui::Window::Window;

    void layoutSubviews() override;
    // Built on first read and kept.
    std::shared_ptr<ToastManagerProtocol> toastManager();
    // The application delegate's window when it is an AppWindow.
    static std::shared_ptr<AppWindow> current();

private:
    std::shared_ptr<ToastManager> toastManager_;
};

} // namespace velmora
