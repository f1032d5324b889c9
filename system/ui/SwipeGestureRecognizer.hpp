// Stands for the platform's swipe recogniser: recognises, when the finger lifts, one finger's
// stroke in its direction that went at least 50 points along it and no more than half as far
// across it.
#pragma once

#include "system/ui/GestureRecognizer.hpp"

namespace sys::ui {

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum class Direction { right, left, up, down };

    using GestureRecognizer::GestureRecognizer;

    // Right at creation, as on the platform.
    Direction direction() const { return direction_; }
    void setDirection(Direction direction) { direction_ = direction; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    Direction direction_ = Direction::right;
    Point start_;
};

} // namespace sys::ui
