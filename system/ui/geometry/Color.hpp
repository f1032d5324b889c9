// Stands for the platform's colour: components in the sRGB or Display P3 space, read back as
// extended sRGB components (values outside 0...1 are kept, never clamped). A dynamic colour has
// one value for the light and one for the dark interface style; its components are the light one
// until it is resolved for a style.
#pragma once

#include <optional>

namespace sys::ui {

class Color {
public:
    struct Components {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 0;
        friend bool operator==(const Components&, const Components&) = default;
    };

    static Color sRGB(double red, double green, double blue, double alpha);
    static Color displayP3(double red, double green, double blue, double alpha);

    static Color clear() { return sRGB(0, 0, 0, 0); }
    static Color black() { return sRGB(0, 0, 0, 1); }
    static Color white() { return sRGB(1, 1, 1, 1); }

    // A colour that shows `light` under the light (and unspecified) style and `dark` under the
    // dark one.
    static Color dynamic(const Color& light, const Color& dark);
    bool isDynamic() const { return dark_.has_value(); }
    // The plain colour for a style: the dark value when `dark` and the colour has one.
    Color resolved(bool dark) const;

    // The colour with its alpha replaced (in both values of a dynamic colour).
    Color withAlphaComponent(double alpha) const;

    // The extended sRGB components of the colour (the light value of a dynamic one).
    Components rgba() const { return components_; }

    friend bool operator==(const Color&, const Color&) = default;

private:
    explicit Color(Components components)
        : components_(components) {}

    Components components_;
    std::optional<Components> dark_;
};

} // namespace sys::ui
