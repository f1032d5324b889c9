// Stands for the platform's edge insets: distances inwards from each side, in points.
#pragma once

namespace sys::ui {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

} // namespace sys::ui
