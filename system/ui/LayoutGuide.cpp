/*
 * Works out a guide's rectangle: safe-area and margins guides inset their view's current bounds on
 * every call, while custom or ownerless guides return the last solved frame.
 */
#include "system/ui/LayoutGuide.hpp"

#include "system/ui/View.hpp"

namespace sys::ui {

Rect LayoutGuide::layoutFrame() const {
    auto view = owningView();
    if (!view || kind_ == Kind::custom) {
        return solvedFrame_;
    }
    const EdgeInsets insets =
        kind_ == Kind::safeArea ? view->safeAreaInsets() : view->effectiveLayoutMargins();
    const Rect b = view->bounds();
    return Rect{
        {b.origin.x + insets.left, b.origin.y + insets.top},
        {b.size.width - insets.left - insets.right, b.size.height - insets.top - insets.bottom}};
}

} // namespace sys::ui
