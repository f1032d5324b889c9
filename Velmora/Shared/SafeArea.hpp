// The part of a view's bounds inside its safe-area insets, for frame-based layouts.
#pragma once

#include "system/ui/View.hpp"

namespace velmora {

inline sys::ui::Rect safeArea(const sys::ui::View& view) {
    const sys::ui::Rect bounds = view.bounds();
    const sys::ui::EdgeInsets insets = view.safeAreaInsets();
    return {{bounds.origin.x + insets.left, bounds.origin.y + insets.top},
            {bounds.size.width - insets.left - insets.right,
             bounds.size.height - insets.top - insets.bottom}};
}

} // namespace velmora
