// Takes a share sheet off the screen, without animation, when the app resigns active (on the
// main loop, after the notification) and, on a tablet, when the device turns to an orientation
// other than face up or face down. Observes from construction until it is destroyed.
#pragma once

#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace velmora {

class ShareSheetDismissal {
public:
    /// `shownSheet` answers the sheet on the screen now, if any.
    explicit ShareSheetDismissal(
        std::function<std::shared_ptr<sys::ui::ViewController>()> shownSheet);
    ShareSheetDismissal(const ShareSheetDismissal&) = delete;
    ShareSheetDismissal& operator=(const ShareSheetDismissal&) = delete;

    void applicationDidMoveToBackground();
    void didRotate();

private:
    std::function<std::shared_ptr<sys::ui::ViewController>()> shownSheet_;
    sys::NotificationToken resignObserver_;
    sys::NotificationToken rotateObserver_;
};

} // namespace velmora
