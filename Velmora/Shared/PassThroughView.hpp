// A view that takes a touch only where one of its visible, interaction-enabled subviews is under
// it, and lets every other touch through to the views behind.
#pragma once

#include "Velmora/Shared/ViewTransparentForTouches.hpp"

namespace velmora {

class PassThroughView : public ViewTransparentForTouches {
public:
    using ViewTransparentForTouches::ViewTransparentForTouches;
    // Inside exactly where a visible, interaction-enabled subview is, by that subview's own
    // test: the view's bounds play no part, so a subview sticking out of them is reached there.
    bool pointInside(sys::ui::Point point, const sys::ui::Event* event) const override;
};

} // namespace velmora
