/*
 * Measures a pinch as the ratio of the current finger distance to a starting one. The second
 * finger down fixes that start, moves update the scale while exactly two fingers are tracked, and
 * the first finger lifted ends or fails the gesture.
 */
#include "system/ui/PinchGestureRecognizer.hpp"

#include <cmath>

namespace sys::ui {

// Needs at least two tracked touches; callers check the count first.
double PinchGestureRecognizer::spread() const {
    const TouchSet& touches = trackedTouches();
    return distance(touches[0]->locationInWindow, touches[1]->locationInWindow);
}

void PinchGestureRecognizer::setScale(double scale) {
    if (trackedTouches().size() >= 2 && scale > 0) {
        // Picks the start that makes the present spread read as `scale`: at 200 points, scale 2
        // gives a start of 100, so 220 points next reads 2.2. Zero or less cannot be divided by
        // and is only stored.
        startSpread_ = spread() / scale;
    }
    scale_ = scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() > 2) {
        setState(GestureRecognizerState::failed);
    } else if (trackedTouches().size() == 2) {
        startSpread_ = spread();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (trackedTouches().size() != 2 || startSpread_ <= 0) {
        return;
    }
    const double now = spread();
    if (state() == GestureRecognizerState::possible) {
        // The start is not moved when the pinch begins, so going from 100 to 110 points begins at
        // scale 1.1.
        if (std::abs(now - startSpread_) > 8) {
            scale_ = now / startSpread_;
            setState(GestureRecognizerState::began);
        }
    } else if (state() == GestureRecognizerState::began ||
               state() == GestureRecognizerState::changed) {
        scale_ = now / startSpread_;
        setState(GestureRecognizerState::changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    if (state() == GestureRecognizerState::began || state() == GestureRecognizerState::changed) {
        // The state changes before the base class lets go of the lifted finger.
        setState(GestureRecognizerState::ended);
    } else if (state() == GestureRecognizerState::possible) {
        setState(GestureRecognizerState::failed);
    }
    GestureRecognizer::touchesEnded(touches, event);
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    startSpread_ = 0;
    scale_ = 1;
}

} // namespace sys::ui
