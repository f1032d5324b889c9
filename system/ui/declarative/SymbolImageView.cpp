/*
 * Draws a named symbol by turning a table entry into the path of the view's own shape layer. Each
 * entry holds a function that builds the outline for a given square, so one entry serves every
 * size. Layout and colour changes both end in `updateShape`, which looks the name up, fits the
 * square into the bounds and sets path, colours and line width together.
 */
#include "system/ui/declarative/SymbolImageView.hpp"

#include "system/ui/ShapeLayer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace sys::ui::declarative {

namespace {

// A symbol in a square of side 1: its outline, and whether it is filled or stroked (with a line
// as wide as `lineWidth` of the side).
struct Symbol {
    std::function<BezierPath(Point origin, double side)> path;
    bool filled = false;
    double lineWidth = 0;
};

// Ten points 36 degrees apart, by turns on an outer and an inner radius, starting straight up
// because y grows downwards. With side 100 at origin 0 the centre is (50, 53) and the first point
// (50, 5).
BezierPath star(Point origin, double side) {
    BezierPath path;
    const double pi = std::numbers::pi;
    const Point centre{origin.x + side / 2, origin.y + side * 0.53};
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0 ? 0.48 : 0.2) * side;
        const double angle = -pi / 2 + i * pi / 5;
        const Point point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.close();
    return path;
}

// Left open because it is stroked; closing it would draw a third edge.
BezierPath checkmark(Point origin, double side) {
    BezierPath path;
    path.moveTo({origin.x + 0.12 * side, origin.y + 0.55 * side});
    path.lineTo({origin.x + 0.4 * side, origin.y + 0.82 * side});
    path.lineTo({origin.x + 0.88 * side, origin.y + 0.18 * side});
    return path;
}

// A lens (a circle of four quarter curves) with its handle down to the right.
BezierPath magnifyingGlass(Point origin, double side) {
    BezierPath path;
    const double r = 0.3 * side;
    const double k = 0.5523 * r; // control distance that makes a quarter curve round
    const Point c{origin.x + 0.42 * side, origin.y + 0.42 * side};
    path.moveTo({c.x + r, c.y});
    path.curveTo({c.x, c.y + r}, {c.x + r, c.y + k}, {c.x + k, c.y + r});
    path.curveTo({c.x - r, c.y}, {c.x - k, c.y + r}, {c.x - r, c.y + k});
    path.curveTo({c.x, c.y - r}, {c.x - r, c.y - k}, {c.x - k, c.y - r});
    path.curveTo({c.x + r, c.y}, {c.x + k, c.y - r}, {c.x + r, c.y - k});
    // Starts a second subpath, so no line joins the circle's end to the handle. At 0.72 r both
    // ways the handle begins about 1.02 r from the centre, right at the rim.
    path.moveTo({c.x + 0.72 * r, c.y + 0.72 * r});
    path.lineTo({origin.x + 0.92 * side, origin.y + 0.92 * side});
    return path;
}

const std::map<std::string, Symbol>& symbols() {
    static const std::map<std::string, Symbol> table{
        {"star", {star, false, 0.07}},
        {"star.fill", {star, true, 0}},
        {"checkmark", {checkmark, false, 0.12}},
        {"magnifyingglass", {magnifyingGlass, false, 0.1}},
    };
    return table;
}

} // namespace

SymbolImageView::SymbolImageView(std::string name)
    : name_(std::move(name)) {}

bool SymbolImageView::isKnown(const std::string& name) {
    return symbols().contains(name);
}

std::shared_ptr<Layer> SymbolImageView::makeLayer() const {
    auto layer = make<ShapeLayer>();
    layer->setFillColor(std::nullopt);
    return layer;
}

void SymbolImageView::setColor(Color color) {
    color_ = color;
    updateShape();
}

void SymbolImageView::layoutSubviews() {
    View::layoutSubviews();
    updateShape();
}

void SymbolImageView::updateShape() {
    // The cast relies on `makeLayer` returning a ShapeLayer; change the two together.
    auto& shape = static_cast<ShapeLayer&>(*layer());
    const auto found = symbols().find(name_);
    const Rect area = bounds();
    const double side = std::min(area.width(), area.height());
    if (found == symbols().end() || side <= 0) {
        // Clears the path, so that no outline from an earlier, larger layout stays behind.
        shape.setPath(std::nullopt);
        return;
    }
    const Symbol& symbol = found->second;
    // Bounds of 60 by 40 give side 40 and origin (10, 0); a checkmark is then stroked 4.8 wide.
    shape.setPath(symbol.path(
        Point{area.minX() + (area.width() - side) / 2, area.minY() + (area.height() - side) / 2},
        side));
    shape.setFillColor(symbol.filled ? std::optional<Color>(color_) : std::nullopt);
    shape.setStrokeColor(symbol.filled ? std::nullopt : std::optional<Color>(color_));
    shape.setLineWidth(symbol.lineWidth * side);
}

} // namespace sys::ui::declarative
