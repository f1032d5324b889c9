/*
 * Follows a pan in window coordinates through three samples: the start, the last location and the
 * one before it. Translation is last minus start, velocity last minus previous over their time
 * difference. The base class tracks the fingers, and the touch handlers read its count and
 * location to move the state from possible to began, changed, then ended or failed. A view's space
 * matters only when a vector is read or set.
 */
#include "system/ui/PanGestureRecognizer.hpp"

#include "system/ui/View.hpp"

namespace sys::ui {

Point PanGestureRecognizer::vectorIn(Point windowVector, const View* view) const {
    if (!view) {
        return windowVector;
    }
    // A vector has no fixed place, so both its ends are converted and subtracted; this drops the
    // view's offset and keeps its scale or rotation.
    const Point origin = view->convertFrom(Point{0, 0}, nullptr);
    const Point moved = view->convertFrom(windowVector, nullptr);
    return {moved.x - origin.x, moved.y - origin.y};
}

Point PanGestureRecognizer::translation(const View* view) const {
    return vectorIn(Point{last_.x - start_.x, last_.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point inWindow = translation;
    if (view) {
        const Point origin = view->convert(Point{0, 0}, nullptr);
        const Point moved = view->convert(translation, nullptr);
        inWindow = {moved.x - origin.x, moved.y - origin.y};
    }
    // Moves the start instead of storing a translation: with the last location at x 150, setting
    // zero puts the start at 150, and a move to 155 then reads 5.
    start_ = {last_.x - inWindow.x, last_.y - inWindow.y};
}

Point PanGestureRecognizer::velocity(const View* view) const {
    const double elapsed = lastTime_ - previousTime_;
    // Two samples with the same timestamp would divide by zero, so they count as no speed.
    if (elapsed <= 0) {
        return {};
    }
    return vectorIn(Point{(last_.x - previous_.x) / elapsed, (last_.y - previous_.y) / elapsed},
                    view);
}

bool PanGestureRecognizer::isRunning() const {
    return state() == GestureRecognizerState::began || state() == GestureRecognizerState::changed;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (isRunning()) {
        // A running pan takes no fingers beyond its maximum, so its location does not jump.
        for (const auto& touch : touches) {
            if (static_cast<int>(trackedTouches().size()) < maximumTouches_) {
                GestureRecognizer::touchesBegan(TouchSet{touch}, event);
            }
        }
        return;
    }
    GestureRecognizer::touchesBegan(touches, event);
    if (state() == GestureRecognizerState::possible) {
        // While the pan is still possible, each new finger restarts the measurement, since it
        // shifts the shared location without any movement.
        start_ = last_ = previous_ = location(nullptr);
        lastTime_ = previousTime_ = event.timestamp;
    }
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    previous_ = last_;
    previousTime_ = lastTime_;
    last_ = location(nullptr);
    lastTime_ = event.timestamp;
    if (state() == GestureRecognizerState::possible) {
        const int fingers = static_cast<int>(trackedTouches().size());
        // Exactly 10 points is not enough. The start stays put, so the first translation reported
        // already exceeds 10 points.
        if (fingers >= minimumTouches_ && fingers <= maximumTouches_ &&
            distance(last_, start_) > 10) {
            setState(GestureRecognizerState::began);
        }
    } else if (isRunning()) {
        setState(GestureRecognizerState::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (!trackedTouches().empty()) {
        if (state() == GestureRecognizerState::possible) {
            // The fingers left are measured from where they are now.
            start_ = last_ = previous_ = location(nullptr);
        }
        return;
    }
    if (isRunning()) {
        setState(GestureRecognizerState::ended);
    } else if (state() == GestureRecognizerState::possible) {
        setState(GestureRecognizerState::failed);
    }
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    start_ = last_ = previous_ = {};
    lastTime_ = previousTime_ = 0;
}

} // namespace sys::ui
