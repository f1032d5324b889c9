// Stands for the platform's popover presentation controller: where a popover points (a view and
// rectangle, or a bar button item) and which arrow directions it may use; recorded for tests.
#pragma once

#include "system/ui/BarButtonItem.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/View.hpp"

#include <memory>

namespace sys::ui {

enum PopoverArrowDirection : unsigned {
    arrowUp = 1,
    arrowDown = 2,
    arrowLeft = 4,
    arrowRight = 8,
    arrowAny = 15,
};

class PopoverPresentationController : public Object {
public:
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& rect) { sourceRect_ = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { barButtonItem_ = item; }
    unsigned permittedArrowDirections() const { return arrows_; }
    void setPermittedArrowDirections(unsigned directions) { arrows_ = directions; }

private:
    std::weak_ptr<View> sourceView_;
    Rect sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
    unsigned arrows_ = arrowAny;
};

} // namespace sys::ui
