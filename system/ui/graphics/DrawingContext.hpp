// Stands for the platform's drawing context: paths, fills, strokes, gradients, images and text
// drawn over Cairo, with clipping and transforms. Made by ImageRenderer; colours resolve for the
// light or dark style the context draws for.
#pragma once

#include "system/ui/AttributedString.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/GradientLayer.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/geometry/AffineTransform.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/Rect.hpp"
#include "system/ui/graphics/TextEngine.hpp"

#include <functional>
#include <vector>

namespace sys::ui {

class DrawingContext {
public:
    struct Impl;

    explicit DrawingContext(Impl& impl)
        : impl_(impl) {}

    bool isDark() const;
    void setDark(bool dark);

    void saveState();
    void restoreState();
    void translate(double x, double y);
    void scale(double x, double y);
    void rotate(double angle);
    void concatenate(const AffineTransform& transform);
    // Limits later drawing to the inside of the path (nonzero winding) until `restoreState`.
    void clip(const BezierPath& path);

    void fill(const BezierPath& path, const Color& color);
    void stroke(const BezierPath& path, const Color& color, double lineWidth);
    // A gradient through `colors` (evenly spread when `locations` is empty) from `start` to
    // `end`: along the line (axial), out from `start` to the edge of the ellipse whose radii
    // are the horizontal and vertical distances to `end` (radial), or around `start` starting
    // in the direction of `end` (conic). Fills the current clip.
    void drawGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                      Point start, Point end, GradientLayerType type);
    // The image as shown (its orientation applied), stretched to `rect`.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // Text laid out by the live text engine in `container`, its top-left corner at `origin`.
    void drawText(const AttributedString& text, const Font& font, Point origin,
                  const TextContainer& container, const Color& color);
    // The same text centred vertically in a box `height` tall whose top-left corner is `origin`.
    void drawTextCentred(const AttributedString& text, const Font& font, Point origin,
                         double height, const TextContainer& container, const Color& color);
    // Draws what `body` draws as one group, then composes the group with `alpha`.
    void drawTransparencyGroup(double alpha, const std::function<void()>& body);

    Impl& impl() const { return impl_; }

private:
    Impl& impl_;
};

// Stands for the platform's image renderer: draws into a new transparent image of a size in
// points at a scale.
class ImageRenderer {
public:
    ImageRenderer(Size size, double scale, bool dark = false);
    Image image(const std::function<void(DrawingContext&)>& actions) const;
    // For actions that paint every pixel opaquely: the image's buffer is not cleared first,
    // so whatever they leave unpainted holds what the memory held.
    Image opaqueImage(const std::function<void(DrawingContext&)>& actions) const;

private:
    Image draw(const std::function<void(DrawingContext&)>& actions, bool cleared) const;

    Size size_;
    double scale_;
    bool dark_;
};

} // namespace sys::ui
