#include "system/ui/BarButtonItem.hpp"

namespace sys::ui {

void BarButtonItem::press() {
    if (!enabled_ || !action_) {
        return;
    }
    if (auto target = target_.lock()) {
        target->perform(*action_, this);
    }
}

} // namespace sys::ui
