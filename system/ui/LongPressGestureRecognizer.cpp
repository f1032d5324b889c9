/*
 * Follows a press through the recogniser's states with a one-shot timer on the main loop. The last
 * required finger going down records the start point and arms the timer; its firing moves the
 * state from possible to began, later movement to changed, and a lift to ended. While the state is
 * still possible, an extra finger, too much movement or an early lift fails the press and cancels
 * the timer.
 */
#include "system/ui/LongPressGestureRecognizer.hpp"

#include <chrono>

namespace sys::ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    timer_.cancel();
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != GestureRecognizerState::possible) {
        return;
    }
    const auto count = static_cast<int>(trackedTouches().size());
    if (count > touchesRequired_) {
        timer_.cancel();
        setState(GestureRecognizerState::failed);
        return;
    }
    if (count == touchesRequired_) {
        start_ = location(nullptr);
        const auto delay = std::chrono::duration_cast<sys::Timer::Duration>(
            std::chrono::duration<double>(minimumPressDuration_));
        // The weak pointer keeps a pending timer from prolonging the recogniser's life. State and
        // finger count are checked again on firing, as either may have changed since arming.
        std::weak_ptr<GestureRecognizer> weak = weakAs<GestureRecognizer>();
        timer_ = sys::Timer::once(delay, sys::mainLoop(), [weak] {
            auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
            if (self && self->state() == GestureRecognizerState::possible &&
                static_cast<int>(self->trackedTouches().size()) == self->touchesRequired_) {
                self->setState(GestureRecognizerState::began);
            }
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::possible) {
        // Measured from the start point rather than the previous position, so slow drift adds up.
        // With the default allowance of 10, exactly 10 points still passes.
        if (distance(location(nullptr), start_) > allowableMovement_) {
            timer_.cancel();
            setState(GestureRecognizerState::failed);
        }
    } else if (state() == GestureRecognizerState::began ||
               state() == GestureRecognizerState::changed) {
        setState(GestureRecognizerState::changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    timer_.cancel();
    if (state() == GestureRecognizerState::began || state() == GestureRecognizerState::changed) {
        setState(GestureRecognizerState::ended);
    } else if (state() == GestureRecognizerState::possible) {
        setState(GestureRecognizerState::failed);
    }
    GestureRecognizer::touchesEnded(touches, event);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    timer_.cancel();
    GestureRecognizer::touchesCancelled(touches, event);
}

void LongPressGestureRecognizer::reset() {
    timer_.cancel();
    GestureRecognizer::reset();
}

} // namespace sys::ui
