#include "Velmora/Shared/PassThroughView.hpp"

namespace velmora {

std::shared_ptr<sys::ui::View> PassThroughView::hitTest(sys::ui::Point point,
                                                        const sys::ui::Event* event) {
    auto hit = sys::ui::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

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
