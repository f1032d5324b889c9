// Stands for the platform's affine transform: the matrix [a b 0; c d 0; tx ty 1] applied to row
// vectors, so a point (x, y) becomes (a x + c y + tx, b x + d y + ty).
#pragma once

#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Rect.hpp"

namespace sys::ui {

struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static AffineTransform rotation(double angle);

    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by `other`.
    AffineTransform concatenating(const AffineTransform& other) const;
    AffineTransform translatedBy(double x, double y) const {
        return translation(x, y).concatenating(*this);
    }
    AffineTransform scaledBy(double x, double y) const { return scale(x, y).concatenating(*this); }
    AffineTransform rotated(double angle) const { return rotation(angle).concatenating(*this); }
    // The inverse, or the transform itself when it cannot be inverted.
    AffineTransform inverted() const;

    Point apply(Point point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    // The smallest rectangle holding the transformed corners.
    Rect apply(const Rect& rect) const;
    // The frame of a rectangle of `size` centred on `center`, transformed about its centre: how
    // a view or layer with this transform sits in its superview.
    Rect frameAround(Point center, Size size) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

} // namespace sys::ui
