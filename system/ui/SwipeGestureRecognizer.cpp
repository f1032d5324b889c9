/*
 * Judges a stroke by two points alone, where the first finger landed and where it lifted, and only
 * once no touch is tracked any more.
 */
#include "system/ui/SwipeGestureRecognizer.hpp"

#include <cmath>

namespace sys::ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // Checked before the base class handles the touches, so a second finger does not move the
    // start.
    if (trackedTouches().empty()) {
        start_ = touches.front()->locationInWindow;
    }
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() > 1) {
        setState(GestureRecognizerState::failed);
    }
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    const Point end = touches.front()->locationInWindow;
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != GestureRecognizerState::possible || !trackedTouches().empty()) {
        return;
    }
    const double dx = end.x - start_.x;
    const double dy = end.y - start_.y;
    double along = 0;
    double across = 0;
    switch (direction_) {
    case Direction::right:
        along = dx, across = dy;
        break;
    case Direction::left:
        along = -dx, across = dy;
        break;
    case Direction::down:
        along = dy, across = dx;
        break;
    case Direction::up:
        along = -dy, across = dx;
        break;
    }
    // Rightward from (10, 100) to (90, 130), `along` is 80 and `across` 30, within 40: recognised.
    if (along >= 50 && std::abs(across) <= along / 2) {
        // The tracked touches are empty by now, so these go back in while the state changes.
        track(touches); // the location of a swipe is where the finger lifted
        setState(GestureRecognizerState::ended);
        untrack(touches);
    } else {
        setState(GestureRecognizerState::failed);
    }
}

} // namespace sys::ui
