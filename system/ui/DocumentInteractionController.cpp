/*
 * Keeps the shown flag and rectangle of an open-in menu and tells the delegate, when one is set,
 * of each step.
 */
#include "system/ui/DocumentInteractionController.hpp"

namespace sys::ui {

bool DocumentInteractionController::presentOpenInMenu(Rect rect, const View&, bool) {
    if (delegate_) {
        delegate_->willPresentOptionsMenu(*this);
    }
    shown_ = true;
    rect_ = rect;
    return true;
}

void DocumentInteractionController::chooseApplication(const std::string& bundleIdentifier) {
    if (!shown_) {
        return;
    }
    if (delegate_) {
        delegate_->willBeginSendingToApplication(*this, bundleIdentifier);
    }
    dismissMenu();
}

void DocumentInteractionController::dismissMenu() {
    if (!shown_) {
        return;
    }
    // Cleared before the delegate is told, so calling dismissMenu again from there returns at the
    // guard.
    shown_ = false;
    if (delegate_) {
        delegate_->didDismissOpenInMenu(*this);
    }
}

} // namespace sys::ui
