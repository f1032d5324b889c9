// A swiped row's button whose left corners can be rounded (radius 18), so it reads as the end of
// a card.
#pragma once

#include "system/sdk/swipecells/SwipeButton.hpp"

namespace velmora {

class RoundedSwipeButton : public sys::sdk::swipecells::SwipeButton {
public:
    static constexpr double cornerRadius = 18;

    using sys::sdk::swipecells::SwipeButton::SwipeButton;

    // Rounds the top-left and bottom-left corners at once when turned on.
    void setShouldRoundLeftCorners(bool round);
    bool shouldRoundLeftCorners() const { return shouldRoundLeftCorners_; }
    // Rounds the left corners again while the flag is on; removes the mask while it is off.
    void layoutSubviews() override;

private:
    void applyCorners();
    bool shouldRoundLeftCorners_ = false;
};

} // namespace velmora
