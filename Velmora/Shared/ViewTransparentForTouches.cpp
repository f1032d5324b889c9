/*
 * Turns a hit on the view itself into null, while a hit on a subview is passed on unchanged.
 */
#include "Velmora/Shared/ViewTransparentForTouches.hpp"

namespace velmora {

std::shared_ptr<sys::ui::View> ViewTransparentForTouches::hitTest(sys::ui::Point point,
                                                                  const sys::ui::Event* event) {
    auto hit = sys::ui::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

} // namespace velmora
