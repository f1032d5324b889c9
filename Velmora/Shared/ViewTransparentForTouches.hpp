// A view that lets touches on its own empty area through to the views below: it takes only the
// touches its subviews take.
#pragma once

#include "system/ui/View.hpp"

namespace velmora {

class ViewTransparentForTouches : public sys::ui::View {
public:
    using sys::ui::View::View;
    std::shared_ptr<sys::ui::View> hitTest(sys::ui::Point point,
                                           const sys::ui::Event* event) override;
};

} // namespace velmora
