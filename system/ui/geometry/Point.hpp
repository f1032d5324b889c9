// Stands for the platform's drawing point: x and y in points.
#pragma once

namespace sys::ui {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

} // namespace sys::ui
