// Stands for the platform's drawing rectangle: an origin and a size, which may be negative as
// stored; the derived measures work on the standardised rectangle, as the platform's do.
#pragma once

#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Size.hpp"

#include <cmath>
#include <limits>

namespace sys::ui {

struct Rect {
    Point origin;
    Size size;

    // The platform's null rectangle: the result of an inset that leaves no rectangle.
    static Rect null() {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return Rect{{infinity, infinity}, {0, 0}};
    }
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

    // The same rectangle with a non-negative width and height.
    Rect standardized() const {
        Rect rect = *this;
        if (rect.size.width < 0) {
            rect.origin.x += rect.size.width;
            rect.size.width = -rect.size.width;
        }
        if (rect.size.height < 0) {
            rect.origin.y += rect.size.height;
            rect.size.height = -rect.size.height;
        }
        return rect;
    }

    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    double minX() const { return standardized().origin.x; }
    double minY() const { return standardized().origin.y; }
    double midX() const { return minX() + width() / 2; }
    double midY() const { return minY() + height() / 2; }
    double maxX() const { return minX() + width(); }
    double maxY() const { return minY() + height(); }

    // Moves each side inwards by dx and dy (outwards when negative); null when nothing is left.
    Rect insetBy(double dx, double dy) const {
        if (isNull()) {
            return *this;
        }
        Rect rect = standardized();
        rect.origin.x += dx;
        rect.origin.y += dy;
        rect.size.width -= 2 * dx;
        rect.size.height -= 2 * dy;
        if (rect.size.width < 0 || rect.size.height < 0) {
            return null();
        }
        return rect;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace sys::ui
