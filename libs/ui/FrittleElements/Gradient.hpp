// Gradients as values: one appearance for any interface style and an optional one for the dark
// style, each a list of colours between two unit points, at locations or evenly, of a type.
#pragma once

#include "system/ui/GradientLayer.hpp"
#include "system/ui/TraitCollection.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/Point.hpp"

#include <optional>
#include <vector>

namespace frittleelements {

enum class GradientType : unsigned { linear = 0, radial = 1, conic = 2 };

// The type for a raw value; none outside 0, 1 and 2.
std::optional<GradientType> gradientType(unsigned rawValue);

class GradientAppearance {
public:
    // A named position or a custom point, turned into a point when an appearance is built.
    struct Point {
        enum class Kind {
            custom,
            top,
            bottom,
            left,
            right,
            topLeft,
            topRight,
            bottomLeft,
            bottomRight,
            center
        };
        Kind kind;
        sys::ui::Point custom{};

        static Point at(sys::ui::Point point) { return {Kind::custom, point}; }
        sys::ui::Point point() const;
    };

    // Black then clear, from the top centre to the bottom centre, evenly, linear.
    GradientAppearance();
    GradientAppearance(std::vector<sys::ui::Color> colors, sys::ui::Point startPoint,
                       sys::ui::Point endPoint, std::vector<double> locations, GradientType type);
    GradientAppearance(std::vector<sys::ui::Color> colors, Point startPoint, Point endPoint,
                       std::vector<double> locations, GradientType type);

    std::vector<sys::ui::Color> colors;
    sys::ui::Point startPoint;
    sys::ui::Point endPoint;
    // Empty: the colours spread evenly.
    std::vector<double> locations;
    GradientType type;

    GradientAppearance reversedDirection() const;
    GradientAppearance reversedColors() const;

    friend bool operator==(const GradientAppearance&, const GradientAppearance&) = default;
};

struct Gradient {
    Gradient() = default;
    Gradient(GradientAppearance anyAppearance, std::optional<GradientAppearance> darkAppearance)
        : anyAppearance(std::move(anyAppearance))
        , darkAppearance(std::move(darkAppearance)) {}
    Gradient(std::vector<sys::ui::Color> colors, sys::ui::Point startPoint, sys::ui::Point endPoint,
             std::vector<double> locations, GradientType type)
        : anyAppearance(std::move(colors), startPoint, endPoint, std::move(locations), type) {}
    Gradient(std::vector<sys::ui::Color> colors, GradientAppearance::Point startPoint,
             GradientAppearance::Point endPoint, std::vector<double> locations, GradientType type)
        : anyAppearance(std::move(colors), startPoint, endPoint, std::move(locations), type) {}

    GradientAppearance anyAppearance;
    std::optional<GradientAppearance> darkAppearance;

    Gradient reversedDirection() const;
    Gradient reversedColors() const;
    // The dark appearance under the dark style when there is one, else the any appearance.
    const GradientAppearance& appearance(const sys::ui::TraitCollection& traits) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

// Shows an appearance on a gradient layer; with none, only the layer's colours are cleared.
void apply(sys::ui::GradientLayer& layer, const GradientAppearance* appearance);

} // namespace frittleelements
