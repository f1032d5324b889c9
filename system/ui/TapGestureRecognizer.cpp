/*
 * Decides on a tap when the last finger lifts, from the largest number of fingers seen down and
 * the touch's tap count. The base class keeps the tracked touches and the state, and reset must
 * clear the peak before the next attempt.
 */
#include "system/ui/TapGestureRecognizer.hpp"

#include <algorithm>

namespace sys::ui {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // Checked before the base call, which starts tracking these touches.
    if (trackedTouches().empty()) {
        start_ = touches.front()->locationInWindow;
    }
    GestureRecognizer::touchesBegan(touches, event);
    // The peak is kept because fingers may lift one by one, leaving no count at the end.
    peakTouches_ = std::max(peakTouches_, trackedTouches().size());
    if (peakTouches_ > static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureRecognizerState::failed);
    }
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (const auto& touch : touches) {
        if (distance(touch->locationInWindow, start_) > 10) {
            setState(GestureRecognizerState::failed);
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    const int tapCount = touches.front()->tapCount;
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != GestureRecognizerState::possible || !trackedTouches().empty()) {
        return;
    }
    if (peakTouches_ == static_cast<std::size_t>(touchesRequired_) && tapCount >= tapsRequired_) {
        // The base call has already dropped these touches, so they are tracked again just for the
        // state change.
        track(touches); // the location of a tap is where the fingers lifted
        setState(GestureRecognizerState::ended);
        untrack(touches);
    } else if (tapCount >= tapsRequired_ || tapsRequired_ == 1) {
        // The first lift of a double tap (count 1, 2 required) matches neither branch and stays
        // possible.
        setState(GestureRecognizerState::failed);
    }
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    peakTouches_ = 0;
}

} // namespace sys::ui
