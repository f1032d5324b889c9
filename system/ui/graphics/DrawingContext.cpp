/*
 * Draws paths, gradients, images and text through a Cairo context, and renders such drawing into
 * an Image. ImageRenderer::draw creates the pixel surface and the Cairo context, hands the
 * caller's callback a DrawingContext over them, and then takes the pixels out of the surface. The
 * drawing methods share one cairo_t, so transforms and clips build up in it until restoreState
 * undoes them. Colours are resolved for the light or dark style at the moment of drawing, so a
 * change of style affects only later calls.
 */
#include "system/ui/graphics/DrawingContext.hpp"

#include "system/ui/graphics/CairoSurface.hpp"
#include "system/ui/graphics/DrawingContextImpl.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/PangoTextEngineImpl.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sys::ui {

namespace {

void setColor(cairo_t* cairo, const Color& color, bool dark) {
    const auto c = color.resolved(dark).rgba();
    cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha);
}

// The place of colour `i` between 0 and 1. An index past the end of `locations` gets even spacing,
// so colour 1 of 5 falls at 0.25. A lone colour gets 0, which avoids dividing by a count of zero
// intervals.
double locationAt(const std::vector<double>& locations, std::size_t i, std::size_t count) {
    if (i < locations.size()) {
        return std::clamp(locations[i], 0.0, 1.0);
    }
    return count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
}

Color::Components mix(const Color::Components& a, const Color::Components& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t, a.alpha + (b.alpha - a.alpha) * t};
}

// The gradient's colour at `t` from 0 to 1.
Color::Components colorAt(const std::vector<Color::Components>& colors,
                          const std::vector<double>& locations, double t) {
    // `colors` must not be empty, since both ends are read without a check; drawGradient returns
    // early in that case.
    const std::size_t n = colors.size();
    if (t <= locationAt(locations, 0, n)) {
        return colors.front();
    }
    for (std::size_t i = 1; i < n; ++i) {
        const double from = locationAt(locations, i - 1, n);
        const double to = locationAt(locations, i, n);
        // The earlier checks have ruled out `t` at or before `from`, so the first `to` that
        // reaches it closes the right segment. With stops at 0 and 0.5, a `t` of 0.25 mixes the
        // two colours half and half. Two stops at one location make a hard edge: `t` exactly there
        // takes the earlier colour, and anything beyond starts from the later one.
        if (t <= to) {
            return to > from ? mix(colors[i - 1], colors[i], (t - from) / (to - from)) : colors[i];
        }
    }
    return colors.back();
}

} // namespace

// Adds to whatever path the context already holds, so callers start with cairo_new_path. Points
// pass through the transform in force at this moment, and later transforms do not move them.
void appendPath(cairo_t* cairo, const BezierPath& path) {
    for (const BezierPath::Element& e : path.elements()) {
        switch (e.kind) {
        case BezierPath::Element::Kind::move:
            cairo_move_to(cairo, e.point.x, e.point.y);
            break;
        case BezierPath::Element::Kind::line:
            cairo_line_to(cairo, e.point.x, e.point.y);
            break;
        case BezierPath::Element::Kind::curve:
            cairo_curve_to(cairo, e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.point.x,
                           e.point.y);
            break;
        case BezierPath::Element::Kind::close:
            cairo_close_path(cairo);
            break;
        }
    }
}

bool DrawingContext::isDark() const {
    return impl_.dark;
}
// The style is kept beside the Cairo state, not in it, so saveState and restoreState leave it
// alone.
void DrawingContext::setDark(bool dark) {
    impl_.dark = dark;
}
void DrawingContext::saveState() {
    cairo_save(impl_.cairo);
}
// Needs an earlier saveState to match: an unbalanced restore puts the Cairo context into an error
// state, after which its drawing calls do nothing.
void DrawingContext::restoreState() {
    cairo_restore(impl_.cairo);
}
void DrawingContext::translate(double x, double y) {
    cairo_translate(impl_.cairo, x, y);
}
void DrawingContext::scale(double x, double y) {
    cairo_scale(impl_.cairo, x, y);
}
void DrawingContext::rotate(double angle) {
    cairo_rotate(impl_.cairo, angle);
}

// Cairo's matrix fields run xx, yx, xy, yy, x0, y0, which is the order a, b, c, d, tx, ty. The new
// transform applies to coordinates first and the one already in force after it, as with translate,
// scale and rotate.
void DrawingContext::concatenate(const AffineTransform& t) {
    const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(impl_.cairo, &matrix);
}

// Cairo intersects the path with the present clip, so the drawable area can only shrink until
// restoreState brings the earlier clip back.
void DrawingContext::clip(const BezierPath& path) {
    cairo_new_path(impl_.cairo);
    appendPath(impl_.cairo, path);
    cairo_clip(impl_.cairo);
}

void DrawingContext::fill(const BezierPath& path, const Color& color) {
    cairo_new_path(impl_.cairo);
    appendPath(impl_.cairo, path);
    setColor(impl_.cairo, color, impl_.dark);
    // The fill rule stays set in the context after a fill, so it is chosen anew for each path.
    cairo_set_fill_rule(impl_.cairo, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD
                                                                : CAIRO_FILL_RULE_WINDING);
    cairo_fill(impl_.cairo);
}

void DrawingContext::stroke(const BezierPath& path, const Color& color, double lineWidth) {
    cairo_new_path(impl_.cairo);
    appendPath(impl_.cairo, path);
    setColor(impl_.cairo, color, impl_.dark);
    cairo_set_line_width(impl_.cairo, lineWidth);
    // The path's cap and join styles index these tables by their numeric value, so the entries
    // must keep the order of those enums.
    static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                                CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                  CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(impl_.cairo, caps[static_cast<int>(path.lineCapStyle())]);
    cairo_set_line_join(impl_.cairo, joins[static_cast<int>(path.lineJoinStyle())]);
    cairo_set_miter_limit(impl_.cairo, path.miterLimit());
    cairo_stroke(impl_.cairo);
}

// Paints the whole current clip, not a shape, so a caller wanting a bounded gradient clips first.
// Linear and radial gradients use Cairo's colour stops, while a conic one is built as a mesh with
// its colours already in the patches.
void DrawingContext::drawGradient(const std::vector<Color>& colors,
                                  const std::vector<double>& locations, Point start, Point end,
                                  GradientLayerType type) {
    if (colors.empty()) {
        return;
    }
    std::vector<Color::Components> resolved;
    for (const Color& color : colors) {
        resolved.push_back(color.resolved(impl_.dark).rgba());
    }
    cairo_t* cairo = impl_.cairo;
    cairo_pattern_t* pattern = nullptr;
    if (type == GradientLayerType::conic) {
        // Thin wedges around the start point, each shaded between its two edge colours.
        double x1, y1, x2, y2;
        cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
        // The wedge radius is the clip's diagonal plus the distance between the two points: a 30
        // by 40 clip with points 10 apart gives 60.
        const double reach =
            std::hypot(x2 - x1, y2 - y1) + std::hypot(end.x - start.x, end.y - start.y);
        const double first = std::atan2(end.y - start.y, end.x - start.x);
        constexpr int wedges = 180;
        pattern = cairo_pattern_create_mesh();
        for (int i = 0; i < wedges; ++i) {
            // Each wedge spans two degrees, counted from the direction of the end point: wedge 45
            // starts at `t` 0.25, a quarter turn further on.
            const double t0 = static_cast<double>(i) / wedges;
            const double t1 = static_cast<double>(i + 1) / wedges;
            const double a0 = first + t0 * 2 * std::numbers::pi;
            const double a1 = first + t1 * 2 * std::numbers::pi;
            const auto c0 = colorAt(resolved, locations, t0);
            const auto c1 = colorAt(resolved, locations, t1);
            cairo_mesh_pattern_begin_patch(pattern);
            cairo_mesh_pattern_move_to(pattern, start.x, start.y);
            cairo_mesh_pattern_line_to(pattern, start.x + reach * std::cos(a0),
                                       start.y + reach * std::sin(a0));
            cairo_mesh_pattern_line_to(pattern, start.x + reach * std::cos(a1),
                                       start.y + reach * std::sin(a1));
            // The colours belong to the patch being built, so they are set before it ends.
            const Color::Components corners[] = {c0, c0, c1, c1};
            // Only two lines are added, so ending the patch closes it back to the start point and
            // corners 0 and 3 both lie there. That gives the first edge `c0` along its length and
            // the second edge `c1`.
            for (unsigned corner = 0; corner < 4; ++corner) {
                const auto& c = corners[corner];
                cairo_mesh_pattern_set_corner_color_rgba(pattern, corner, c.red, c.green, c.blue,
                                                         c.alpha);
            }
            cairo_mesh_pattern_end_patch(pattern);
        }
    } else if (type == GradientLayerType::radial) {
        // An ellipse around the start point whose radii are the horizontal and vertical
        // distances to the end point: a unit circle in the pattern's own space. A flat ellipse
        // has no inside, so everything takes the last colour.
        const double rx = std::abs(end.x - start.x);
        const double ry = std::abs(end.y - start.y);
        if (rx < 1e-9 || ry < 1e-9) {
            const auto& c = resolved.back();
            cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha);
            cairo_paint(cairo);
            return;
        }
        pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_matrix_t matrix;
        // A pattern matrix maps drawing coordinates to pattern coordinates, hence the reciprocals.
        // The translation added next takes effect before the scale: with start (100, 100) and rx
        // 50, the point (150, 100) moves to (50, 0) and then to (1, 0), the rim of the circle.
        cairo_matrix_init_scale(&matrix, 1 / rx, 1 / ry);
        cairo_matrix_translate(&matrix, -start.x, -start.y);
        cairo_pattern_set_matrix(pattern, &matrix);
    } else {
        pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    }
    // A mesh pattern accepts no colour stops; adding one would put it into an error state.
    if (type != GradientLayerType::conic) {
        for (std::size_t i = 0; i < resolved.size(); ++i) {
            const auto& c = resolved[i];
            cairo_pattern_add_color_stop_rgba(pattern, locationAt(locations, i, resolved.size()),
                                              c.red, c.green, c.blue, c.alpha);
        }
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    }
    cairo_set_source(cairo, pattern);
    cairo_paint(cairo);
    // The context holds its own reference to the source pattern, so this releases only the one
    // made here.
    cairo_pattern_destroy(pattern);
}

void DrawingContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    if (!image.hasPixels() || rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    // CairoSurface copies the stored pixels without regard to orientation, so the image is turned
    // upright first; the scale below then uses the upright width and height.
    const Image upright = orientationFixed(image);
    const CairoSurface surface(upright);
    cairo_t* cairo = impl_.cairo;
    cairo_save(cairo);
    // The clip has to come before painting because the padded source extends without end and would
    // otherwise spread its edge pixels over everything outside `rect`. The padding in turn keeps
    // the filter from blending the borders with transparency.
    cairo_rectangle(cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cairo);
    cairo_translate(cairo, rect.minX(), rect.minY());
    // Source pixels become drawing units: an image 200 pixels wide in a rectangle 50 wide is
    // scaled by 0.25. The source is set after this, since Cairo fixes its placement by the
    // transform in force then.
    cairo_scale(cairo, rect.width() / surface.width(), rect.height() / surface.height());
    cairo_set_source_surface(cairo, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cairo, alpha);
    cairo_restore(cairo);
}

// Passes no height to the text engine, which is the one difference from drawTextCentred.
void DrawingContext::drawText(const AttributedString& text, const Font& font, Point origin,
                              const TextContainer& container, const Color& color) {
    PangoTextEngine::shared()->impl().draw(impl_.cairo, text, font, container, origin, std::nullopt,
                                           color, impl_.dark);
}

void DrawingContext::drawTextCentred(const AttributedString& text, const Font& font, Point origin,
                                     double height, const TextContainer& container,
                                     const Color& color) {
    PangoTextEngine::shared()->impl().draw(impl_.cairo, text, font, container, origin, height,
                                           color, impl_.dark);
}

// Fades the drawing as a whole: two overlapping opaque shapes at alpha 0.5 come out evenly half
// transparent, with no darker overlap. `body` must draw through this same context, whose output is
// redirected meanwhile, and leave its saves and restores balanced. At full alpha the detour is
// skipped.
void DrawingContext::drawTransparencyGroup(double alpha, const std::function<void()>& body) {
    if (alpha >= 1) {
        body();
        return;
    }
    cairo_push_group(impl_.cairo);
    body();
    cairo_pop_group_to_source(impl_.cairo);
    cairo_paint_with_alpha(impl_.cairo, alpha);
}

ImageRenderer::ImageRenderer(Size size, double scale, bool dark)
    : size_(size)
    , scale_(scale)
    , dark_(dark) {}

Image ImageRenderer::image(const std::function<void(DrawingContext&)>& actions) const {
    return draw(actions, true);
}

// The pixels start with whatever the memory held, so `actions` must paint all of them opaquely.
Image ImageRenderer::opaqueImage(const std::function<void(DrawingContext&)>& actions) const {
    return draw(actions, false);
}

Image ImageRenderer::draw(const std::function<void(DrawingContext&)>& actions, bool cleared) const {
    // Rounds to the nearest whole pixel: 10.3 points at scale 2 is 20.6 and becomes 21. A negative
    // size counts as zero and yields an image given no pixels.
    const int width = std::max(0, static_cast<int>(std::lround(size_.width * scale_)));
    const int height = std::max(0, static_cast<int>(std::lround(size_.height * scale_)));
    if (width == 0 || height == 0) {
        return Image(size_, scale_);
    }
    CairoSurface surface(width, height,
                         cleared ? CairoSurface::Start::transparent : CairoSurface::Start::unset);
    cairo_t* cairo = cairo_create(surface.get());
    // Lets `actions` work in points whatever the pixel scale.
    cairo_scale(cairo, scale_, scale_);
    DrawingContext::Impl impl{cairo, dark_};
    DrawingContext context(impl);
    actions(context);
    // The drawing context goes first because takePixels finishes the surface and moves its buffer
    // out, after which nothing may draw into it.
    cairo_destroy(cairo);
    return Image(size_, scale_, ImageOrientation::up, surface.takePixels());
}

} // namespace sys::ui
