/*
 * Tracks the touches of a gesture and moves a recogniser through its states. The base touch
 * handlers only add and remove touches, except that cancellation also cancels or fails the
 * gesture. setState is the gate: going from possible to began or ended needs the consent of the
 * delegate, the views and the active peers. An accepted change runs the actions unless the new
 * state is possible or failed. reset goes back to possible and drops the touches.
 */
#include "system/ui/GestureRecognizer.hpp"

#include "system/ui/View.hpp"

#include <algorithm>
#include <cmath>

namespace sys::ui {

GestureRecognizer::GestureRecognizer(Action action) {
    actions_.push_back(std::move(action));
}

void GestureRecognizer::addTarget(const std::shared_ptr<Object>& target, std::string selector) {
    targets_.push_back({target, std::move(selector)});
}

void GestureRecognizer::addAction(Action action) {
    actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A recogniser still in possible keeps that state; the enabled_ check in setState refuses it
    // when it tries to start.
    if (!enabled &&
        (state_ == GestureRecognizerState::began || state_ == GestureRecognizerState::changed)) {
        setState(GestureRecognizerState::cancelled);
    }
}

Point GestureRecognizer::location(const View* inView) const {
    // The result is the mean of the touches: (10, 20) and (30, 40) give (20, 30). With no touches,
    // returning here avoids dividing by zero.
    if (touches_.empty()) {
        return {};
    }
    Point sum;
    for (const auto& touch : touches_) {
        const Point p = touch->location(inView);
        sum.x += p.x;
        sum.y += p.y;
    }
    const double count = static_cast<double>(touches_.size());
    return {sum.x / count, sum.y / count};
}

void GestureRecognizer::track(const TouchSet& touches) {
    for (const auto& touch : touches) {
        if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) {
            touches_.push_back(touch);
        }
    }
}

void GestureRecognizer::untrack(const TouchSet& touches) {
    for (const auto& touch : touches) {
        std::erase(touches_, touch);
    }
}

double GestureRecognizer::distance(Point a, Point b) const {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    track(touches);
}

void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}

void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    untrack(touches);
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event&) {
    untrack(touches);
    if (state_ == GestureRecognizerState::began || state_ == GestureRecognizerState::changed) {
        setState(GestureRecognizerState::cancelled);
    } else if (state_ == GestureRecognizerState::possible) {
        setState(GestureRecognizerState::failed);
    }
}

void GestureRecognizer::reset() {
    state_ = GestureRecognizerState::possible;
    touches_.clear();
}

// One consenting delegate is enough. With no delegates the answer is false, so peers exclude each
// other by default.
bool GestureRecognizer::canRecognizeTogether(GestureRecognizer& a, GestureRecognizer& b) {
    return (a.delegate_ && a.delegate_->shouldRecognizeSimultaneously(a, b)) ||
           (b.delegate_ && b.delegate_->shouldRecognizeSimultaneously(b, a));
}

bool GestureRecognizer::setState(GestureRecognizerState state) {
    // Consent is asked once, on the way out of possible; later steps such as began to changed pass
    // without it.
    const bool starting =
        state_ == GestureRecognizerState::possible &&
        (state == GestureRecognizerState::began || state == GestureRecognizerState::ended);
    if (starting) {
        auto view = view_.lock();
        const bool allowed =
            enabled_ && (!delegate_ || delegate_->gestureRecognizerShouldBegin(*this));
        // The view the recogniser is attached to is asked, and so is each touched view.
        bool viewAllows = !view || view->gestureRecognizerShouldBegin(*this);
        for (const auto& touch : touches_) {
            if (auto touched = touch->view.lock();
                touched && !touched->gestureRecognizerShouldBegin(*this)) {
                viewAllows = false;
            }
        }
        // Another recogniser of the gesture already recognising excludes this one unless the
        // two may recognise together.
        bool excluded = false;
        for (const auto& weakPeer : peers_) {
            auto peer = weakPeer.lock();
            if (!peer || peer.get() == this) {
                continue;
            }
            // A peer that has ended still counts as active until its state is reset.
            const bool active = peer->state_ == GestureRecognizerState::began ||
                                peer->state_ == GestureRecognizerState::changed ||
                                peer->state_ == GestureRecognizerState::ended;
            if (active && !canRecognizeTogether(*this, *peer)) {
                excluded = true;
            }
        }
        // A refusal ends in failed without running any action, and the false return tells the
        // caller.
        if (!allowed || !viewAllows || excluded) {
            state_ = GestureRecognizerState::failed;
            return false;
        }
        for (const auto& weakPeer : peers_) {
            auto peer = weakPeer.lock();
            if (peer && peer.get() != this && peer->state_ == GestureRecognizerState::possible &&
                !canRecognizeTogether(*this, *peer)) {
                // Exclusion works both ways: peers still waiting in possible fail now, while those
                // allowed to recognise together are left alone.
                peer->state_ = GestureRecognizerState::failed;
            }
        }
    }
    state_ = state;
    if (state != GestureRecognizerState::possible && state != GestureRecognizerState::failed) {
        sendActions();
    }
    return true;
}

void GestureRecognizer::sendActions() {
    // An action may release the recogniser or alter its lists, so the recogniser is held and the
    // lists are copied. targets_ is copied only after the closures have run, so a target added by
    // a closure is called in this same round.
    const std::shared_ptr<GestureRecognizer> keep = sharedAs<GestureRecognizer>();
    const auto actions = actions_;
    for (const auto& action : actions) {
        action(*this);
    }
    const auto targets = targets_;
    for (const auto& entry : targets) {
        if (auto target = entry.target.lock()) {
            target->perform(entry.selector, this);
        }
    }
}

} // namespace sys::ui
