/*
 * Builds a closed outline in which just the chosen corners are curved, and installs it as a view's
 * layer mask. The mask is made for the bounds at the time of the call and replaces the former one,
 * so a view that changes size has to be rounded again, as BaseCell does at each layout.
 */
#include "Velmora/Shared/RoundCorners.hpp"

#include "system/ui/ShapeLayer.hpp"

#include <algorithm>

namespace velmora {

using sys::ui::Point;

namespace {

// The cubic approximation of a quarter circle: control points this far along the tangents.
constexpr double kappa = 0.5522847498;

} // namespace

sys::ui::BezierPath roundedRectPath(const sys::ui::Rect& rect, unsigned corners, double radius) {
    // Half the shorter side is the largest radius at which neighbouring corners do not overlap: in
    // a 100 by 20 rectangle, 12 becomes 10. A negative radius becomes 0.
    const double r = std::clamp(radius, 0.0, std::min(rect.size.width, rect.size.height) / 2);
    const auto at = [&corners, r](sys::ui::CornerMask corner) {
        return (corners & corner) != 0 ? r : 0.0;
    };
    const double topLeft = at(sys::ui::minXMinYCorner);
    const double topRight = at(sys::ui::maxXMinYCorner);
    const double bottomRight = at(sys::ui::maxXMaxYCorner);
    const double bottomLeft = at(sys::ui::minXMaxYCorner);
    const double minX = rect.minX();
    const double minY = rect.minY();
    const double maxX = rect.maxX();
    const double maxY = rect.maxY();

    sys::ui::BezierPath path;
    path.moveTo({minX + topLeft, minY});
    path.lineTo({maxX - topRight, minY});
    // A square corner has radius 0, so the straight lines already meet there and no curve is
    // added. For a radius of 12 the control points lie 12 * (1 - kappa), about 5.37, from the
    // corner.
    if (topRight > 0) {
        path.curveTo({maxX, minY + topRight}, {maxX - topRight * (1 - kappa), minY},
                     {maxX, minY + topRight * (1 - kappa)});
    }
    path.lineTo({maxX, maxY - bottomRight});
    if (bottomRight > 0) {
        path.curveTo({maxX - bottomRight, maxY}, {maxX, maxY - bottomRight * (1 - kappa)},
                     {maxX - bottomRight * (1 - kappa), maxY});
    }
    path.lineTo({minX + bottomLeft, maxY});
    if (bottomLeft > 0) {
        path.curveTo({minX, maxY - bottomLeft}, {minX + bottomLeft * (1 - kappa), maxY},
                     {minX, maxY - bottomLeft * (1 - kappa)});
    }
    path.lineTo({minX, minY + topLeft});
    if (topLeft > 0) {
        path.curveTo({minX + topLeft, minY}, {minX, minY + topLeft * (1 - kappa)},
                     {minX + topLeft * (1 - kappa), minY});
    }
    path.close();
    return path;
}

void roundCorners(sys::ui::View& view, unsigned corners, double radius) {
    const sys::ui::Rect area{{0, 0}, view.bounds().size};
    auto mask = sys::ui::make<sys::ui::ShapeLayer>();
    mask->setFrame(area);
    mask->setPath(roundedRectPath(area, corners, radius));
    view.layer()->setMask(mask);
}

} // namespace velmora
