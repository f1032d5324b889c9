// Stands for the platform's Bézier path: moves, lines, cubic curves and closes, kept as a list of
// elements for drawing and for tests to read back.
#pragma once

#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <vector>

namespace sys::ui {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

class BezierPath {
public:
    struct Element {
        enum class Kind { move, line, curve, close };
        Kind kind;
        Point point;    // the end point (none for close)
        Point control1; // for a curve
        Point control2; // for a curve
        friend bool operator==(const Element&, const Element&) = default;
    };

    BezierPath() = default;
    static BezierPath rect(const Rect& rect);
    // A rectangle whose corners are quarter circles of `cornerRadius` (clamped to half the
    // shorter side), drawn with cubic curves.
    static BezierPath roundedRect(const Rect& rect, double cornerRadius);
    // The ellipse inscribed in `rect`, as four cubic curves starting at the right-hand middle.
    static BezierPath ovalIn(const Rect& rect);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point point, Point control1, Point control2);
    void close();

    // How a stroke of the path ends its lines and joins them (the platform's defaults: butt
    // caps, miter joins, miter limit 10).
    LineCap lineCapStyle() const { return lineCap_; }
    void setLineCapStyle(LineCap cap) { lineCap_ = cap; }
    LineJoin lineJoinStyle() const { return lineJoin_; }
    void setLineJoinStyle(LineJoin join) { lineJoin_ = join; }
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit) { miterLimit_ = limit; }

    // Whether a fill paints where the path winds an odd number of times (else nonzero).
    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool evenOdd) { evenOdd_ = evenOdd; }

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The smallest rectangle holding every point and control point.
    Rect bounds() const;

    friend bool operator==(const BezierPath&, const BezierPath&) = default;

private:
    std::vector<Element> elements_;
    LineCap lineCap_ = LineCap::butt;
    LineJoin lineJoin_ = LineJoin::miter;
    double miterLimit_ = 10;
    bool evenOdd_ = false;
};

} // namespace sys::ui
