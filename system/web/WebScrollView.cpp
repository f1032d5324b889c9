/*
 * Hands each new offset to the page and then to the observers, with a flag that stops an offset
 * the page itself reported from being sent back to it.
 */
#include "system/web/WebScrollView.hpp"

namespace sys::web {

void WebScrollView::contentOffsetDidChange() {
    if (!showingPageScroll_ && scrollPage_) {
        scrollPage_(contentOffset());
    }
    offsetObservers_.notify();
}

void WebScrollView::showPageScroll(sys::ui::Point offset, sys::ui::Size contentSize) {
    showingPageScroll_ = true;
    setContentSize(contentSize);
    setContentOffset(offset);
    showingPageScroll_ = false;
}

} // namespace sys::web
