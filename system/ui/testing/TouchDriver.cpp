/*
 * Plays finger gestures on a view by sending touches to its window and running the main loop
 * between them. A gesture first looks up the view's centre and gives up, touching nothing, if hit
 * testing there does not reach the view. One-finger sequences then go through Finger, which owns a
 * touch until it is lifted or cancelled; pinch and rotate share one two-finger routine. Link taps
 * skip the window and ask the text view directly.
 */
#include "system/ui/testing/TouchDriver.hpp"

#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace sys::ui::testing {

namespace {

constexpr auto frameInterval = std::chrono::milliseconds(16);

struct Target {
    std::shared_ptr<Window> window;
    Point center; // in window coordinates
};

// Where a finger on the view's centre lands, if hit testing there reaches the view.
std::optional<Target> targetOf(View& view) {
    std::shared_ptr<Window> window = view.window();
    if (!window) {
        return std::nullopt;
    }
    const Rect bounds = view.bounds();
    const Point center = view.convert(Point{bounds.midX(), bounds.midY()}, window.get());
    // The hit view may be a subview, such as a label inside a button, so the walk up its
    // superviews accepts the target when it is the hit view or one of its ancestors.
    for (std::shared_ptr<View> hit = window->hitTest(center, nullptr); hit;
         hit = hit->superview()) {
        if (hit.get() == &view) {
            return Target{window, center};
        }
    }
    return std::nullopt;
}

Point around(Point center, double radius, double angle) {
    return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// Two fingers on opposite sides of the centre, moved from (radius, angle) to the end values.
bool twoFingers(View& view, double endRadiusFactor, double endAngle, int steps) {
    const auto target = targetOf(view);
    if (!target || steps < 1) {
        return false;
    }
    const Rect bounds = view.bounds();
    // A quarter of the shorter side keeps both fingers inside the view, with a floor of 4 for tiny
    // ones: a 100 by 40 view starts them 10 from the centre.
    const double radius = std::max(4.0, std::min(bounds.width(), bounds.height()) / 4);
    constexpr double pi = std::numbers::pi;
    auto first = target->window->touchDown(around(target->center, radius, 0));
    auto second = target->window->touchDown(around(target->center, radius, pi));
    for (int step = 1; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        // Radius and angle go linearly from their start to their end values. With a start radius
        // of 10, a factor of 2 and 10 steps, step 5 has t = 0.5 and r = 15; a factor of 1 keeps
        // the radius, an end angle of 0 the direction.
        const double r = radius * (1 + (endRadiusFactor - 1) * t);
        const double a = endAngle * t;
        pump(frameInterval);
        target->window->touchMove(first, around(target->center, r, a));
        target->window->touchMove(second, around(target->center, r, a + pi));
    }
    target->window->touchUp(first);
    target->window->touchUp(second);
    pump();
    return true;
}

} // namespace

void pump() {
    sys::mainLoop().runUntilIdle();
}

void pump(std::chrono::milliseconds duration) {
    sys::mainLoop().advance(duration);
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool met = false;
    // The deadline ends the wait before the loop's own bound, which only backs it up.
    sys::mainLoop().runUntil(
        [&] {
            // Tested before the deadline, so a condition that holds on the last check still counts
            // as met.
            met = condition();
            return met || std::chrono::steady_clock::now() >= deadline;
        },
        timeout + std::chrono::seconds(1));
    return met;
}

bool tap(View& view) {
    const auto target = targetOf(view);
    if (!target) {
        return false;
    }
    target->window->tap(target->center);
    pump();
    return true;
}

Finger::Finger(std::shared_ptr<Window> window, std::shared_ptr<Touch> touch)
    : window_(std::move(window))
    , touch_(std::move(touch)) {}

Finger::~Finger() {
    lift();
}

Finger& Finger::operator=(Finger&& other) {
    if (this != &other) {
        // The touch held so far must end before it is overwritten, or the window would never hear
        // of its release.
        lift();
        window_ = std::move(other.window_);
        touch_ = std::exchange(other.touch_, nullptr);
    }
    return *this;
}

void Finger::hold(std::chrono::milliseconds duration) {
    pump(duration);
}

void Finger::move(Point translation, int steps) {
    if (!touch_ || steps < 1) {
        return;
    }
    // Read once before the first move, so that each step is measured from the same place: a
    // translation of 40 in 4 steps goes to 10, 20, 30 and 40.
    const Point start = touch_->locationInWindow;
    for (int step = 1; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        pump(frameInterval);
        window_->touchMove(touch_, Point{start.x + translation.x * t, start.y + translation.y * t});
    }
    pump();
}

void Finger::lift() {
    // Emptying touch_ first makes the touch end only once: a second lift, a lift after cancel, or
    // the destructor of a finger that was lifted or moved from finds null and does nothing.
    if (auto touch = std::exchange(touch_, nullptr)) {
        window_->touchUp(touch);
        pump();
    }
}

void Finger::cancel() {
    if (auto touch = std::exchange(touch_, nullptr)) {
        window_->touchCancel(touch);
        pump();
    }
}

std::optional<Finger> touchDown(View& view, std::chrono::milliseconds duration) {
    const auto target = targetOf(view);
    if (!target) {
        return std::nullopt;
    }
    std::optional<Finger> finger(std::in_place, target->window,
                                 target->window->touchDown(target->center));
    pump();
    finger->hold(duration);
    return finger;
}

bool longPress(View& view, std::chrono::milliseconds duration) {
    auto finger = touchDown(view, duration);
    if (!finger) {
        return false;
    }
    finger->lift();
    return true;
}

bool pan(View& view, Point translation, int steps) {
    // Checked before the finger goes down, since move ignores such a count and the gesture would
    // otherwise end up as a plain tap.
    if (steps < 1) {
        return false;
    }
    auto finger = touchDown(view, std::chrono::milliseconds(0));
    if (!finger) {
        return false;
    }
    finger->move(translation, steps);
    finger->lift();
    return true;
}

bool pinch(View& view, double scale, int steps) {
    return twoFingers(view, scale, 0, steps);
}

bool rotate(View& view, double angle, int steps) {
    return twoFingers(view, 1, angle, steps);
}

bool tapLink(TextView& view, std::string_view text) {
    const std::size_t location = view.text().find(text);
    // The position test comes first, so a text that is not found never reaches the view as a
    // location.
    return location != std::string::npos && view.tapLink(location);
}

} // namespace sys::ui::testing
