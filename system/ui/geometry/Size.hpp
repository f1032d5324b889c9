// Stands for the platform's drawing size: width and height in points.
#pragma once

namespace sys::ui {

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

} // namespace sys::ui
