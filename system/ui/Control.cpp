/*
 * Turns touches into state bits and control events and delivers the events to registered entries.
 * An entry is either a weakly held target with a selector or a closure, and sendActions runs the
 * matching ones in the order they were added. Moves, lifts and cancellations count only after
 * touchesBegan has started tracking. The state setters ignore an unchanged value and otherwise
 * store the new one before calling stateDidChange.
 */
#include "system/ui/Control.hpp"

#include "system/ui/TapGestureRecognizer.hpp"

#include <algorithm>

namespace sys::ui {

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    stateDidChange();
    // The list is copied because an observer may register another while it runs, which could
    // reallocate the vector under the loop. Observers whose token was dropped are skipped here and
    // removed below.
    auto observers = highlightObservers_;
    for (const auto& weak : observers) {
        if (auto observer = weak.lock()) {
            (*observer)();
        }
    }
    std::erase_if(highlightObservers_, [](const auto& weak) { return weak.expired(); });
}

unsigned Control::state() const {
    unsigned bits = normalState;
    if (highlighted_) {
        bits |= highlightedState;
    }
    if (!enabled_) {
        bits |= disabledState;
    }
    if (selected_) {
        bits |= selectedState;
    }
    return bits;
}

std::shared_ptr<void> Control::observeHighlighted(std::function<void()> observer) {
    auto token = std::make_shared<std::function<void()>>(std::move(observer));
    highlightObservers_.push_back(token);
    return token;
}

void Control::addTarget(const std::shared_ptr<Object>& target, std::string selector,
                        unsigned events) {
    for (auto& entry : entries_) {
        // Events take no part in the match, so adding touchDown (1) and then touchUpInside (64)
        // for one target and selector leaves a single entry with 65, in its old place.
        if (entry.hasTarget && entry.target.lock() == target && entry.selector == selector) {
            entry.events |= events;
            return;
        }
    }
    entries_.push_back(Entry{target, true, std::move(selector), {}, events});
}

void Control::removeTarget(const Object* target, const std::string& selector, unsigned events) {
    for (auto& entry : entries_) {
        if (entry.hasTarget && entry.target.lock().get() == target &&
            (selector.empty() || entry.selector == selector)) {
            // Taking touchUpInside (64) from 65 leaves 1, so the entry stays; at 0 it is erased
            // below.
            entry.events &= ~events;
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

unsigned Control::eventsFor(const Object* target, const std::string& selector) const {
    unsigned events = 0;
    for (const auto& entry : entries_) {
        // The selector must match exactly; an empty one is no wildcard here, unlike in
        // removeTarget.
        if (entry.hasTarget && entry.target.lock().get() == target && entry.selector == selector) {
            events |= entry.events;
        }
    }
    return events;
}

std::vector<std::shared_ptr<Object>> Control::allTargets() const {
    std::vector<std::shared_ptr<Object>> targets;
    for (const auto& entry : entries_) {
        if (auto target = entry.target.lock();
            target && std::find(targets.begin(), targets.end(), target) == targets.end()) {
            targets.push_back(target);
        }
    }
    return targets;
}

void Control::addAction(std::function<void(Control&)> action, unsigned events) {
    entries_.push_back(Entry{{}, false, {}, std::move(action), events});
}

void Control::sendActions(unsigned events) {
    // An action may release the control or change its targets, so the control is held and the
    // entries are copied. An entry removed by an action can therefore still run in this call.
    const std::shared_ptr<View> keep = sharedAs<View>();
    const auto entries = entries_;
    for (const auto& entry : entries) {
        if ((entry.events & events) == 0) {
            continue;
        }
        if (entry.hasTarget) {
            if (auto target = entry.target.lock()) {
                target->perform(entry.selector, this);
            }
        } else if (entry.action) {
            entry.action(*this);
        }
    }
}

void Control::touchesBegan(const TouchSet&, const Event&) {
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActions(touchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
    if (!tracking_) {
        return;
    }
    const bool inside = pointInside(touches.front()->location(this), nullptr);
    // Crossing the edge outwards sends touchDragExit, then turns the highlight off, then sends
    // touchDragOutside, all in one move.
    if (inside != touchInside_) {
        sendActions(inside ? touchDragEnter : touchDragExit);
    }
    touchInside_ = inside;
    setHighlighted(inside);
    sendActions(inside ? touchDragInside : touchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
    if (!tracking_) {
        return;
    }
    const bool inside = pointInside(touches.front()->location(this), nullptr);
    // Tracking is cleared first, so highlight observers and actions already see isTracking() as
    // false.
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // Both bits go in one call, so an entry registered for both runs once.
    sendActions(inside ? touchUpInside | primaryActionTriggered : touchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event&) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(touchCancel);
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event) {
    if (!enabled_) {
        return nullptr;
    }
    return View::hitTest(point, event);
}

bool Control::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    if (auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer)) {
        // GestureRecognizer::setState asks touched views too: a one-finger single tap attached to
        // a parent gets false here, a double tap gets true.
        return tap->view().get() == this || tap->numberOfTapsRequired() != 1 ||
               tap->numberOfTouchesRequired() != 1;
    }
    return true;
}

} // namespace sys::ui
