// Stands for the platform's colour: components in the sRGB or Display P3 space, read back as
// extended sRGB components (values outside 0...1 are kept, never clamped).
#pragma once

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

    // The colour with its alpha replaced.
    Color withAlphaComponent(double alpha) const;

    // The extended sRGB components of the colour.
    Components rgba() const { return components_; }

    friend bool operator==(const Color&, const Color&) = default;

private:
    explicit Color(Components components)
        : components_(components) {}

    Components components_;
};

} // namespace sys::ui
