// Stands for the platform's touch and touch event: one finger on the screen, its phase and
// where it is, delivered to the view it began on and to the gesture recognisers above it.
#pragma once

#include "system/ui/geometry/Point.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

class Touch {
public:
    TouchPhase phase = TouchPhase::began;
    Point locationInWindow;
    Point previousLocationInWindow;
    int tapCount = 1;
    // Seconds on the main loop's clock.
    double timestamp = 0;
    std::weak_ptr<View> view;
    std::weak_ptr<Window> window;

    // The touch's location in `view`'s coordinates (in the window's when `view` is null).
    Point location(const View* view) const;
    Point previousLocation(const View* view) const;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Event {
public:
    TouchSet allTouches;
    double timestamp = 0;
};

} // namespace sys::ui
