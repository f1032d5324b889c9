/*
 * Asks the subviews in turn, each in its own coordinates, and stops at the first that contains the
 * point.
 */
#include "Velmora/Shared/PassThroughView.hpp"

namespace velmora {

bool PassThroughView::pointInside(sys::ui::Point point, const sys::ui::Event* event) const {
    for (const auto& subview : subviews()) {
        if (!subview->isHidden() && subview->isUserInteractionEnabled() &&
            subview->pointInside(convert(point, subview.get()), event)) {
            return true;
        }
    }
    return false;
}

} // namespace velmora
