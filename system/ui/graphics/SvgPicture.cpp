/*
 * Renders an SVG document into an Image at a given scale. librsvg parses the bytes and supplies
 * the document's own size, which is checked before a Cairo surface is made; the drawn pixels are
 * then taken from that surface. Each failure is thrown as SvgPictureError, and the handle and
 * context are released by their unique_ptr deleters.
 */
#include "system/ui/graphics/SvgPicture.hpp"

#include "system/ui/graphics/CairoSurface.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>
#include <memory>

namespace sys::ui {
namespace {

struct GObjectRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes ownership of `error` and frees it once the text is copied; null is accepted.
std::string takeMessage(GError* error) {
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

} // namespace

Image drawSvgPicture(std::span<const char> document, double scale) {
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, GObjectRelease> handle(rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(document.data()), document.size(), &error));
    if (!handle) {
        throw SvgPictureError("not an SVG document: " + takeMessage(error));
    }
    double width = 0;
    double height = 0;
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) == FALSE ||
        !(width > 0) || !(height > 0)) {
        throw SvgPictureError("the SVG document gives no width and height of its own");
    }
    const double pixelWidth = std::round(width * scale);
    const double pixelHeight = std::round(height * scale);
    // Checked in double, before the casts to int, so a huge size cannot overflow. A picture 0.4
    // wide at scale 1 rounds to 0 and is refused.
    if (!(pixelWidth >= 1 && pixelHeight >= 1) ||
        pixelWidth * pixelHeight > static_cast<double>(ImageCodec::maximumPixels)) {
        throw SvgPictureError("the SVG document's size cannot be drawn at this scale");
    }
    CairoSurface surface(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    {
        const std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
        // The viewport is in pixels, so it does the scaling and the context needs no transform of
        // its own.
        const RsvgRectangle viewport{0, 0, pixelWidth, pixelHeight};
        if (rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error) == FALSE) {
            throw SvgPictureError("the SVG document could not be drawn: " + takeMessage(error));
        }
    }
    // Cairo may hold back drawing, so it is flushed before the pixels are taken.
    cairo_surface_flush(surface.get());
    // The size stays unrounded: a width of 24.3 at scale 2 is kept, though it is drawn 49 pixels
    // wide.
    return Image(Size{width, height}, scale, ImageOrientation::up, surface.takePixels());
}

} // namespace sys::ui
