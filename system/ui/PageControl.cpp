/*
 * Keeps the current page within the page count and turns a tap into a step of one page. Changes
 * made through the setters send no action; only a tap that really moves the page does.
 */
#include "system/ui/PageControl.hpp"

#include <algorithm>

namespace sys::ui {

void PageControl::setNumberOfPages(long pages) {
    pages_ = std::max(0L, pages);
    // Dropping from 5 pages to 3 moves page 4 to page 2; with no pages the current one is 0.
    current_ = std::clamp(current_, 0L, std::max(0L, pages_ - 1));
    updateHidden();
    invalidateIntrinsicContentSize();
}

void PageControl::setCurrentPage(long page) {
    current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1));
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    updateHidden();
}

void PageControl::updateHidden() {
    if (hidesForSinglePage_) {
        setHidden(pages_ <= 1);
    }
}

void PageControl::touchesEnded(const TouchSet& touches, const Event& event) {
    // Read before the base class handles the end of the touch, which may reset it.
    const bool wasTracking = isTracking();
    const Point point = touches.front()->location(this);
    if (wasTracking && pointInside(point, nullptr) && pages_ > 0) {
        const long before = current_;
        // The setter clamps, so a tap on the left half at page 0 changes nothing and no
        // value-changed is sent.
        setCurrentPage(point.x >= bounds().size.width / 2 ? current_ + 1 : current_ - 1);
        Control::touchesEnded(touches, event);
        if (current_ != before) {
            sendActions(valueChanged);
        }
        return;
    }
    Control::touchesEnded(touches, event);
}

} // namespace sys::ui
