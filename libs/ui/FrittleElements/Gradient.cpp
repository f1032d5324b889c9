/*
 * Resolves gradient descriptions into plain values and writes them to a layer. Named positions
 * become unit points when an appearance is built, so the later steps see coordinates only. The
 * reversing methods return changed copies and leave the original as it was. For display,
 * `Gradient::appearance` picks the appearance for the current traits and `apply` copies it to the
 * layer.
 */
#include "libs/ui/FrittleElements/Gradient.hpp"

#include <algorithm>

namespace frittleelements {

std::optional<GradientType> gradientType(unsigned rawValue) {
    // 2 is the highest enumerator, so 3 gives none. A new type has to raise this bound.
    if (rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<GradientType>(rawValue);
}

// Unit coordinates with y growing downwards: the top edge is 0 and the bottom edge 1.
sys::ui::Point GradientAppearance::Point::point() const {
    switch (kind) {
    case Kind::custom:
        return custom;
    case Kind::top:
        return {0.5, 0.0};
    case Kind::bottom:
        return {0.5, 1.0};
    case Kind::left:
        return {0.0, 0.5};
    case Kind::right:
        return {1.0, 0.5};
    case Kind::topLeft:
        return {0.0, 0.0};
    case Kind::topRight:
        return {1.0, 0.0};
    case Kind::bottomLeft:
        return {0.0, 1.0};
    case Kind::bottomRight:
        return {1.0, 1.0};
    case Kind::center:
        return {0.5, 0.5};
    }
    // Reached only if `kind` holds a value outside the enumerators.
    return custom;
}

GradientAppearance::GradientAppearance()
    : GradientAppearance({sys::ui::Color::black(), sys::ui::Color::clear()},
                         sys::ui::Point{0.5, 0.0}, sys::ui::Point{0.5, 1.0}, {},
                         GradientType::linear) {}

GradientAppearance::GradientAppearance(std::vector<sys::ui::Color> colors,
                                       sys::ui::Point startPoint, sys::ui::Point endPoint,
                                       std::vector<double> locations, GradientType type)
    : colors(std::move(colors))
    , startPoint(startPoint)
    , endPoint(endPoint)
    , locations(std::move(locations))
    , type(type) {}

GradientAppearance::GradientAppearance(std::vector<sys::ui::Color> colors, Point startPoint,
                                       Point endPoint, std::vector<double> locations,
                                       GradientType type)
    : GradientAppearance(std::move(colors), startPoint.point(), endPoint.point(),
                         std::move(locations), type) {}

GradientAppearance GradientAppearance::reversedDirection() const {
    GradientAppearance copy = *this;
    std::swap(copy.startPoint, copy.endPoint);
    return copy;
}

// The locations keep their order: A, B, C at 0, 0.2, 1 become C, B, A at 0, 0.2, 1.
GradientAppearance GradientAppearance::reversedColors() const {
    GradientAppearance copy = *this;
    std::reverse(copy.colors.begin(), copy.colors.end());
    return copy;
}

Gradient Gradient::reversedDirection() const {
    Gradient copy = *this;
    copy.anyAppearance = anyAppearance.reversedDirection();
    // Both styles are reversed, so the gradient does not change direction with the interface
    // style.
    if (darkAppearance) {
        copy.darkAppearance = darkAppearance->reversedDirection();
    }
    return copy;
}

Gradient Gradient::reversedColors() const {
    Gradient copy = *this;
    copy.anyAppearance = anyAppearance.reversedColors();
    if (darkAppearance) {
        copy.darkAppearance = darkAppearance->reversedColors();
    }
    return copy;
}

// The result refers into this gradient, so it must not be used after the gradient is changed or
// destroyed.
const GradientAppearance& Gradient::appearance(const sys::ui::TraitCollection& traits) const {
    if (traits.userInterfaceStyle == sys::ui::UserInterfaceStyle::dark && darkAppearance) {
        return *darkAppearance;
    }
    return anyAppearance;
}

void apply(sys::ui::GradientLayer& layer, const GradientAppearance* appearance) {
    if (!appearance) {
        // Points, locations and type stay on the layer until the next appearance overwrites them.
        layer.setColors(std::nullopt);
        return;
    }
    layer.setColors(appearance->colors);
    layer.setStartPoint(appearance->startPoint);
    layer.setEndPoint(appearance->endPoint);
    if (appearance->locations.empty()) {
        // Clears locations left by an earlier appearance, which might not match the new number of
        // colours.
        layer.setLocations(std::nullopt);
    } else {
        layer.setLocations(appearance->locations);
    }
    switch (appearance->type) {
    case GradientType::linear:
        layer.setType(sys::ui::GradientLayerType::axial);
        break;
    case GradientType::radial:
        layer.setType(sys::ui::GradientLayerType::radial);
        break;
    case GradientType::conic:
        layer.setType(sys::ui::GradientLayerType::conic);
        break;
    }
}

} // namespace frittleelements
