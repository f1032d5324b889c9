/*
 * Turns a pull into a refresh, marked as running before the action is sent.
 */
#include "system/ui/RefreshControl.hpp"

namespace sys::ui {

void RefreshControl::pulled() {
    if (refreshing_ || !isEnabled()) {
        return;
    }
    refreshing_ = true;
    sendActions(valueChanged);
}

} // namespace sys::ui
