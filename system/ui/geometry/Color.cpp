#include "system/ui/geometry/Color.hpp"

#include <cmath>

namespace sys::ui {
namespace {

// The sRGB transfer curve, extended to negative values by symmetry.
double linear(double encoded) {
    const double magnitude = std::abs(encoded);
    const double value =
        magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
    return std::copysign(value, encoded);
}

double encoded(double linearValue) {
    const double magnitude = std::abs(linearValue);
    const double value =
        magnitude <= 0.0031308 ? magnitude * 12.92 : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
    return std::copysign(value, linearValue);
}

} // namespace

Color Color::sRGB(double red, double green, double blue, double alpha) {
    return Color(Components{red, green, blue, alpha});
}

Color Color::displayP3(double red, double green, double blue, double alpha) {
    // Display P3 and sRGB share the transfer curve and the D65 white point; only the primaries
    // differ, so the conversion is one matrix on linear components.
    const double r = linear(red);
    const double g = linear(green);
    const double b = linear(blue);
    return Color(Components{
        encoded(1.2249401 * r - 0.2249404 * g + 0.0000001 * b),
        encoded(-0.0420569 * r + 1.0420571 * g - 0.0000001 * b),
        encoded(-0.0196376 * r - 0.0786361 * g + 1.0982735 * b),
        alpha,
    });
}

Color Color::dynamic(const Color& light, const Color& dark) {
    Color color(light.components_);
    color.dark_ = dark.dark_.value_or(dark.components_);
    return color;
}

Color Color::resolved(bool dark) const {
    return Color(dark && dark_ ? *dark_ : components_);
}

Color Color::withAlphaComponent(double alpha) const {
    Color color = *this;
    color.components_.alpha = alpha;
    if (color.dark_) {
        color.dark_->alpha = alpha;
    }
    return color;
}

} // namespace sys::ui
