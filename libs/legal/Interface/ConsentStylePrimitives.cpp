/*
 * Draws the consent screens' glyphs in code and stacks opacity overrides onto image button styles.
 * The chevrons, tick and info mark hand a drawing callback to one helper that renders it at the
 * main screen's scale, while the close cross is borrowed from the legal screen. Coordinates are
 * points on each glyph's own canvas, so resizing a canvas means reworking them.
 */
#include "libs/legal/Interface/ConsentStylePrimitives.hpp"

#include "libs/legal/Implementation/LegalAcceptanceView.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

#include <initializer_list>

namespace torvlegal {
namespace {

using sys::ui::BezierPath;
using sys::ui::Point;

sys::ui::Image glyph(sys::ui::Size canvas,
                     const std::function<void(sys::ui::DrawingContext&)>& draw) {
    const sys::ui::ImageRenderer renderer(canvas, sys::ui::Screen::main().scale());
    return renderer.image([&draw](sys::ui::DrawingContext& context) {
        context.scale(1, 1);
        draw(context);
    });
}

// The first point only moves the pen and later ones add lines, so an empty list or a single point
// gives no segment.
BezierPath polyline(std::initializer_list<Point> points, sys::ui::LineCap cap,
                    sys::ui::LineJoin join) {
    BezierPath path;
    bool first = true;
    for (const Point point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    path.setLineCapStyle(cap);
    path.setLineJoinStyle(join);
    path.setMiterLimit(4);
    return path;
}

sys::ui::Image chevron(const sys::ui::Color& color, std::initializer_list<Point> points) {
    // `points` is held by reference; the caller's braced list lives until its full call expression
    // ends, which covers the drawing.
    return glyph({13, 8}, [&](sys::ui::DrawingContext& context) {
        // Width 2 with round caps reaches 1 past the points: x runs 0 to 13 and y 0.75 to 7.25,
        // just inside the canvas.
        context.stroke(polyline(points, sys::ui::LineCap::round, sys::ui::LineJoin::round), color,
                       2);
    });
}

} // namespace

void ImageButtonStyle::setImageOpacity(double opacity, unsigned state) {
    // The present function moves into the new one before the assignment, so each call wraps the
    // last; `id` stays as it was.
    style = [previous = std::move(style), opacity, state](frittleelements::ImageButton& button,
                                                          bool flag) {
        if (previous) {
            previous(button, flag);
        }
        button.setImageOpacity(opacity, state);
    };
}

sys::ui::Image chevronDownGlyph(const sys::ui::Color& color) {
    return chevron(color, {{12, 1.75}, {6.5, 6.25}, {1, 1.75}});
}

sys::ui::Image chevronUpGlyph(const sys::ui::Color& color) {
    return chevron(color, {{1, 6.25}, {6.5, 1.75}, {12, 6.25}});
}

// The legal screen's close picture is the same cross.
sys::ui::Image closeGlyph(const sys::ui::Color& color) {
    return closeIcon(color);
}

sys::ui::Image doneGlyph(const sys::ui::Color& color) {
    return glyph({40, 40}, [&](sys::ui::DrawingContext& context) {
        BezierPath disc;
        // Four cubic curves approximate a circle of radius 15 around (20, 20); each control point
        // lies 8.28 from its end point, about 0.552 of the radius.
        disc.moveTo({20, 35});
        disc.curveTo({35, 20}, {28.28, 35}, {35, 28.28});
        disc.curveTo({20, 5}, {35, 11.72}, {28.28, 5});
        disc.curveTo({5, 20}, {11.72, 5}, {5, 11.72});
        disc.curveTo({20, 35}, {5, 28.28}, {11.72, 35});
        disc.close();
        disc.setUsesEvenOddFillRule(true);
        context.fill(disc, color);
        // The tick stays white whatever `color` is.
        context.stroke(polyline({{14.35, 20.98}, {18.07, 25.32}, {25.33, 15.92}},
                                sys::ui::LineCap::round, sys::ui::LineJoin::round),
                       sys::ui::Color::white(), 3);
    });
}

sys::ui::Image infoGlyph(const sys::ui::Color& color) {
    return glyph({20, 20}, [&](sys::ui::DrawingContext& context) {
        // Radius 7.25 around (10, 10); half the 1.5 stroke puts the outer edge at 8.
        BezierPath ring = BezierPath::ovalIn({{2.75, 2.75}, {14.5, 14.5}});
        ring.setMiterLimit(4);
        context.stroke(ring, color, 1.5);
        context.stroke(
            polyline({{10, 13}, {10, 10}}, sys::ui::LineCap::round, sys::ui::LineJoin::round),
            color, 1.5);
        context.fill(BezierPath::ovalIn({{9.25, 6}, {1.5, 1.5}}), color);
    });
}

} // namespace torvlegal
