// Stands for the platform's shape layer: a path filled and stroked.
#pragma once

#include "system/ui/BezierPath.hpp"
#include "system/ui/Layer.hpp"

#include <optional>

namespace sys::ui {

// Holds the values a shape is drawn from, with an empty optional standing for a path or colour
// that is not set. The setters only store what they are given.
class ShapeLayer : public Layer {
public:
    const std::optional<BezierPath>& path() const { return path_; }
    void setPath(std::optional<BezierPath> path) { path_ = std::move(path); }
    std::optional<Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> color) { fillColor_ = color; }
    std::optional<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> color) { strokeColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

private:
    std::optional<BezierPath> path_;
    // A new layer has an opaque black fill but no stroke colour, so the line width matters only
    // after a stroke colour is set.
    std::optional<Color> fillColor_ = Color::sRGB(0, 0, 0, 1);
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
};

} // namespace sys::ui
