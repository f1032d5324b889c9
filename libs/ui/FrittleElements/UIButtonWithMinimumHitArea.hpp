// A custom button that answers touches in an area at least `minimumHitAreaSize` large, centred
// on its bounds, even when it is drawn smaller.
#pragma once

#include "system/ui/Button.hpp"

namespace frittleelements {

class UIButtonWithMinimumHitArea : public sys::ui::Button {
public:
    explicit UIButtonWithMinimumHitArea(sys::ui::Rect frame = {})
        : Button(frame, sys::ui::ButtonType::custom) {}

    sys::ui::Size minimumHitAreaSize{44, 44};

    bool pointInside(sys::ui::Point point, const sys::ui::Event* event) const override;
};

} // namespace frittleelements
