#include "Velmora/Shared/PassThroughView.hpp"

namespace velmora {

std::shared_ptr<sys::ui::View> PassThroughView::hitTest(sys::ui::Point point,
                                                        const sys::ui::Event* event) {
    auto hit = sys::ui::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

} // namespace velmora
