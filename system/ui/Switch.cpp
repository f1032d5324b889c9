/*
 * Flips the value before passing a touch-up-inside on, so handlers read the new one.
 */
#include "system/ui/Switch.hpp"

namespace sys::ui {

void Switch::setOn(bool on, bool) {
    on_ = on;
}

void Switch::sendActions(unsigned events) {
    if (events & touchUpInside) {
        on_ = !on_;
        events |= valueChanged;
    }
    Control::sendActions(events);
}

} // namespace sys::ui
