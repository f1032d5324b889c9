/*
 * Keeps the button's mask in step with its flag, redoing it at every layout because the mask does
 * not follow the bounds.
 */
#include "Velmora/Shared/RoundedSwipeButton.hpp"

#include "Velmora/Shared/RoundCorners.hpp"

namespace velmora {

void RoundedSwipeButton::setShouldRoundLeftCorners(bool round) {
    shouldRoundLeftCorners_ = round;
    // Turning the flag off leaves the mask until the next layout.
    if (round) {
        applyCorners();
    }
}

void RoundedSwipeButton::layoutSubviews() {
    sys::sdk::swipecells::SwipeButton::layoutSubviews();
    applyCorners();
}

void RoundedSwipeButton::applyCorners() {
    if (shouldRoundLeftCorners_) {
        roundCorners(*this, sys::ui::minXMinYCorner | sys::ui::minXMaxYCorner, cornerRadius);
    } else {
        layer()->setMask(nullptr);
    }
}

} // namespace velmora
