// Shows the support fallback alert, with the address to write to and a button that copies it,
// in a window of its own above everything else; the previous key window comes back when the
// alert is done. Main thread only; one presenter per alert.
#pragma once

#include "libs/support/Implementation/SupportConfiguration.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <memory>
#include <string>

namespace customersupport {

class SupportAlertPresenter : public std::enable_shared_from_this<SupportAlertPresenter> {
public:
    SupportAlertPresenter(std::string emailAddress, SupportConfiguration::Alert configuration,
                          sys::ui::Application& application);

    // Nothing happens without a connected window scene.
    void show();

    const std::shared_ptr<sys::ui::Window>& overlayWindow() const { return overlayWindow_; }
    const std::shared_ptr<sys::ui::Window>& originalWindow() const { return originalWindow_; }

private:
    void finish();

    std::string emailAddress_;
    SupportConfiguration::Alert configuration_;
    sys::ui::Application& application_;
    std::shared_ptr<sys::ui::Window> originalWindow_;
    std::shared_ptr<sys::ui::Window> overlayWindow_;
};

} // namespace customersupport
