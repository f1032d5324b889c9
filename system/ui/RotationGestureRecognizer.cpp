/*
 * Measures how far the line between two fingers has turned since the second came down. Moves
 * compare its angle with the stored start, begin the gesture past a small threshold and then keep
 * updating the rotation; the first finger lifted ends or fails it.
 */
#include "system/ui/RotationGestureRecognizer.hpp"

#include <cmath>
#include <numbers>

namespace sys::ui {

double RotationGestureRecognizer::angle() const {
    const Point a = trackedTouches()[0]->locationInWindow;
    const Point b = trackedTouches()[1]->locationInWindow;
    // With y growing downwards, a second finger straight below the first gives pi / 2, so
    // clockwise is positive.
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::setRotation(double rotation) {
    if (trackedTouches().size() >= 2) {
        // Shifts the start so the present angle reads as `rotation`: at angle 1.0, setting 0 makes
        // a later 1.2 read 0.2.
        startAngle_ = angle() - rotation;
    }
    rotation_ = rotation;
}

void RotationGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() > 2) {
        setState(GestureRecognizerState::failed);
    } else if (trackedTouches().size() == 2) {
        startAngle_ = angle();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (trackedTouches().size() != 2) {
        return;
    }
    // `atan2` jumps at half a turn: from 3.1 to -3.1 the difference is -6.2, which the loops below
    // bring to about 0.08.
    double turned = angle() - startAngle_;
    // The shortest way round.
    while (turned > std::numbers::pi) {
        turned -= 2 * std::numbers::pi;
    }
    while (turned < -std::numbers::pi) {
        turned += 2 * std::numbers::pi;
    }
    if (state() == GestureRecognizerState::possible) {
        // About 2.9 degrees, so small wobbles do not begin a rotation.
        if (std::abs(turned) > 0.05) {
            rotation_ = turned;
            setState(GestureRecognizerState::began);
        }
    } else if (state() == GestureRecognizerState::began ||
               state() == GestureRecognizerState::changed) {
        rotation_ = turned;
        setState(GestureRecognizerState::changed);
    }
}

void RotationGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    if (state() == GestureRecognizerState::began || state() == GestureRecognizerState::changed) {
        setState(GestureRecognizerState::ended);
    } else if (state() == GestureRecognizerState::possible) {
        setState(GestureRecognizerState::failed);
    }
    GestureRecognizer::touchesEnded(touches, event);
}

void RotationGestureRecognizer::reset() {
    GestureRecognizer::reset();
    startAngle_ = 0;
    rotation_ = 0;
}

} // namespace sys::ui
