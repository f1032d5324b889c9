/*
 * Builds paths as a flat list of elements. The shape functions work out corner and control points
 * and append them through the same moveTo, lineTo, curveTo and close that callers use, and
 * bounds() walks the list to measure it.
 */
#include "system/ui/BezierPath.hpp"

#include <algorithm>

namespace sys::ui {

BezierPath BezierPath::rect(const Rect& rect) {
    const Rect r = rect.standardized();
    BezierPath path;
    path.moveTo(r.origin);
    path.lineTo({r.origin.x + r.size.width, r.origin.y});
    path.lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
    path.lineTo({r.origin.x, r.origin.y + r.size.height});
    path.close();
    return path;
}

BezierPath BezierPath::roundedRect(const Rect& rect, double cornerRadius) {
    const Rect r = rect.standardized();
    // At half the shorter side two neighbouring corners meet: a 40 by 20 rectangle asked for
    // radius 50 gets 10. std::clamp requires an upper limit of at least 0, so the sides must not
    // be negative here.
    const double radius = std::clamp(cornerRadius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius == 0) {
        return BezierPath::rect(r);
    }
    // The control-point distance that makes a cubic curve follow a quarter circle closely.
    const double k = radius * 0.5522847498;
    const double minX = r.origin.x, minY = r.origin.y;
    const double maxX = minX + r.size.width, maxY = minY + r.size.height;
    BezierPath path;
    path.moveTo({minX + radius, minY});
    path.lineTo({maxX - radius, minY});
    // The end point comes first, then the controls, each k along the tangent from its end of the
    // arc. With radius 10, k is about 5.52, so the first control sits about 4.48 short of maxX.
    path.curveTo({maxX, minY + radius}, {maxX - radius + k, minY}, {maxX, minY + radius - k});
    path.lineTo({maxX, maxY - radius});
    path.curveTo({maxX - radius, maxY}, {maxX, maxY - radius + k}, {maxX - radius + k, maxY});
    path.lineTo({minX + radius, maxY});
    path.curveTo({minX, maxY - radius}, {minX + radius - k, maxY}, {minX, maxY - radius + k});
    path.lineTo({minX, minY + radius});
    path.curveTo({minX + radius, minY}, {minX, minY + radius - k}, {minX + radius - k, minY});
    path.close();
    return path;
}

BezierPath BezierPath::ovalIn(const Rect& rect) {
    const Rect r = rect.standardized();
    const double rx = r.size.width / 2, ry = r.size.height / 2;
    const double cx = r.origin.x + rx, cy = r.origin.y + ry;
    // The same quarter-circle control distance as the rounded corners, per axis.
    const double kx = rx * 0.5522847498, ky = ry * 0.5522847498;
    BezierPath path;
    path.moveTo({cx + rx, cy});
    // Each curve starts where the last one ended, and the fourth returns to the starting point. A
    // width of 100 gives rx 50 and kx about 27.6.
    path.curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    path.curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    path.curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    path.curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    path.close();
    return path;
}

void BezierPath::moveTo(Point point) {
    elements_.push_back({Element::Kind::move, point, {}, {}});
}

void BezierPath::lineTo(Point point) {
    elements_.push_back({Element::Kind::line, point, {}, {}});
}

void BezierPath::curveTo(Point point, Point control1, Point control2) {
    elements_.push_back({Element::Kind::curve, point, control1, control2});
}

void BezierPath::close() {
    elements_.push_back({Element::Kind::close, {}, {}, {}});
}

Rect BezierPath::bounds() const {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto include = [&](Point p) {
        // The first point sets all four limits; starting from the zeros would pull the origin into
        // the box.
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    for (const Element& element : elements_) {
        // A close carries a filler point that is not part of the shape.
        if (element.kind == Element::Kind::close) {
            continue;
        }
        include(element.point);
        if (element.kind == Element::Kind::curve) {
            include(element.control1);
            include(element.control2);
        }
    }
    // With no points there is nothing to measure, so the result is the null rectangle; a single
    // point gives a zero-sized one.
    return any ? Rect{{minX, minY}, {maxX - minX, maxY - minY}} : Rect::null();
}

} // namespace sys::ui
