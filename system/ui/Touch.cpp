/*
 * Converts a touch's stored window positions into a view's coordinates; the null passed to
 * convertFrom stands for the window.
 */
#include "system/ui/Touch.hpp"

#include "system/ui/View.hpp"

namespace sys::ui {

Point Touch::location(const View* inView) const {
    return inView ? inView->convertFrom(locationInWindow, nullptr) : locationInWindow;
}

Point Touch::previousLocation(const View* inView) const {
    return inView ? inView->convertFrom(previousLocationInWindow, nullptr)
                  : previousLocationInWindow;
}

} // namespace sys::ui
