// Stands for the platform's control: state bits (highlighted, disabled, selected), target-actions
// per event, and the touch tracking that turns touches into those events.
#pragma once

#include "system/ui/View.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

// The platform's control-state values.
enum ControlState : unsigned {
    normalState = 0,
    highlightedState = 1 << 0,
    disabledState = 1 << 1,
    selectedState = 1 << 2,
    focusedState = 1 << 3,
};

// The platform's control-event bits.
enum ControlEvents : unsigned {
    touchDown = 1 << 0,
    touchDownRepeat = 1 << 1,
    touchDragInside = 1 << 2,
    touchDragOutside = 1 << 3,
    touchDragEnter = 1 << 4,
    touchDragExit = 1 << 5,
    touchUpInside = 1 << 6,
    touchUpOutside = 1 << 7,
    touchCancel = 1 << 8,
    valueChanged = 1 << 12,
    primaryActionTriggered = 1 << 13,
    editingDidBegin = 1 << 16,
    editingChanged = 1 << 17,
    editingDidEnd = 1 << 18,
    editingDidEndOnExit = 1 << 19,
    allTouchEvents = 0x0FFF,
    allEditingEvents = 0x000F0000,
    allEvents = 0xFFFFFFFF,
};

class Control : public View {
public:
    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    // Runs `observer` after every change of the highlighted flag, until the token is dropped.
    [[nodiscard]] std::shared_ptr<void> observeHighlighted(std::function<void()> observer);

    // Target-action: `selector` is sent to the target (held weakly) for each of `events`. Adding
    // the same target, selector and events twice keeps one entry.
    void addTarget(const std::shared_ptr<Object>& target, std::string selector, unsigned events);
    // Removes `events` from the entries of that target and selector (every selector when empty).
    void removeTarget(const Object* target, const std::string& selector, unsigned events);
    // The events for which the target has that selector.
    unsigned eventsFor(const Object* target, const std::string& selector) const;
    std::vector<std::shared_ptr<Object>> allTargets() const;
    // A closure action for `events`; it runs after the target-actions of the same event.
    void addAction(std::function<void(Control&)> action, unsigned events);
    // Sends the actions registered for any of `events`, in the order they were added.
    virtual void sendActions(unsigned events);

    // Tracking: touch down highlights and sends touch-down; moving out and in updates the
    // highlight; lifting inside sends touch-up-inside (and primary-action-triggered).
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // A disabled control takes no touches; they go to the views behind it.
    std::shared_ptr<View> hitTest(Point point, const Event* event) override;
    // Refuses single taps of recognisers on other views, so a control keeps its own taps.
    bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;

protected:
    // Called after any state bit changed.
    virtual void stateDidChange() {}

private:
    struct Entry {
        std::weak_ptr<Object> target;
        bool hasTarget = false;
        std::string selector;
        std::function<void(Control&)> action;
        unsigned events = 0;
    };
    std::vector<Entry> entries_;
    std::vector<std::weak_ptr<std::function<void()>>> highlightObservers_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

} // namespace sys::ui
