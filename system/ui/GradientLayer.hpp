// Stands for the platform's gradient layer: colours spread between a start and an end point
// (unit coordinates of the layer), at given locations or evenly, along a line, a radius or an
// angle.
#pragma once

#include "system/ui/Layer.hpp"
#include "system/ui/geometry/Point.hpp"

#include <optional>
#include <vector>

namespace sys::ui {

enum class GradientLayerType { axial, radial, conic };

class GradientLayer : public Layer {
public:
    const std::optional<std::vector<Color>>& colors() const { return colors_; }
    void setColors(std::optional<std::vector<Color>> colors) { colors_ = std::move(colors); }
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point point) { startPoint_ = point; }
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point point) { endPoint_ = point; }
    const std::optional<std::vector<double>>& locations() const { return locations_; }
    void setLocations(std::optional<std::vector<double>> locations) {
        locations_ = std::move(locations);
    }
    GradientLayerType type() const { return type_; }
    void setType(GradientLayerType type) { type_ = type; }

private:
    std::optional<std::vector<Color>> colors_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
    std::optional<std::vector<double>> locations_;
    GradientLayerType type_ = GradientLayerType::axial;
};

} // namespace sys::ui
