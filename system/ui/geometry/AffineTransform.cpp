/*
 * Does the matrix arithmetic for 2D transforms on row vectors, where the left operand of a product
 * takes effect first. A rectangle is mapped through its four corners, so a rotated one comes back
 * as its upright bounding box, and frameAround builds on that.
 */
#include "system/ui/geometry/AffineTransform.hpp"

#include <algorithm>
#include <cmath>

namespace sys::ui {

AffineTransform AffineTransform::rotation(double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::concatenating(const AffineTransform& o) const {
    return {
        a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
        c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty,
    };
}

AffineTransform AffineTransform::inverted() const {
    const double determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant)) {
        return *this;
    }
    // Scale 2 with tx 10 has determinant 4 and inverts to scale 0.5 with tx -5, which takes 16
    // back to 3.
    return {
        d / determinant,
        -b / determinant,
        -c / determinant,
        a / determinant,
        (c * ty - d * tx) / determinant,
        (b * tx - a * ty) / determinant,
    };
}

Rect AffineTransform::apply(const Rect& rect) const {
    // An infinite origin times a zero coefficient would give NaN, so the null rectangle passes
    // through unchanged.
    if (rect.isNull()) {
        return rect;
    }
    const Rect r = rect.standardized();
    const Point corners[] = {
        apply(r.origin),
        apply(Point{r.origin.x + r.size.width, r.origin.y}),
        apply(Point{r.origin.x, r.origin.y + r.size.height}),
        apply(Point{r.origin.x + r.size.width, r.origin.y + r.size.height}),
    };
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

Rect AffineTransform::frameAround(Point center, Size size) const {
    if (isIdentity()) {
        return Rect{{center.x - size.width / 2, center.y - size.height / 2}, size};
    }
    // Centring the rectangle on zero makes a rotation turn about its middle: 40 by 20 around (100,
    // 100) after a quarter turn gives origin (90, 80) and size 20 by 40.
    const Rect around = apply(Rect{{-size.width / 2, -size.height / 2}, size});
    return Rect{{around.origin.x + center.x, around.origin.y + center.y}, around.size};
}

} // namespace sys::ui
