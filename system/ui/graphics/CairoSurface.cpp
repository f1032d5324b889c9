#include "system/ui/graphics/CairoSurface.hpp"

#include "system/runtime/Fatal.hpp"

#include <cstdint>
#include <cstring>
#include <new>

namespace sys::ui {

CairoSurface::CairoSurface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::bad_alloc();
    }
}

CairoSurface::CairoSurface(const Image& image)
    : CairoSurface(image.pixelWidth(), image.pixelHeight()) {
    const auto w = static_cast<std::size_t>(width());
    const auto h = static_cast<std::size_t>(height());
    if (image.pixels().size() != w * h * 4) {
        sys::fatal("an image's pixels do not match its size and scale");
    }
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_));
    const std::uint8_t* source = image.pixels().data();
    for (std::size_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (std::size_t x = 0; x < w; ++x, source += 4) {
            const std::uint32_t a = source[3];
            const auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | premultiply(source[0]) << 16 | premultiply(source[1]) << 8 |
                     premultiply(source[2]);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

CairoSurface::~CairoSurface() {
    cairo_surface_destroy(surface_);
}

int CairoSurface::width() const {
    return cairo_image_surface_get_width(surface_);
}

int CairoSurface::height() const {
    return cairo_image_surface_get_height(surface_);
}

Image CairoSurface::image(double scale) const {
    cairo_surface_flush(surface_);
    const auto w = static_cast<std::size_t>(width());
    const auto h = static_cast<std::size_t>(height());
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_));
    std::vector<std::uint8_t> pixels(w * h * 4);
    std::uint8_t* out = pixels.data();
    for (std::size_t y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (std::size_t x = 0; x < w; ++x, out += 4) {
            const std::uint32_t word = row[x];
            const std::uint32_t a = word >> 24;
            const auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            out[0] = straight(word >> 16 & 0xff);
            out[1] = straight(word >> 8 & 0xff);
            out[2] = straight(word & 0xff);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return Image(Size{static_cast<double>(w) / scale, static_cast<double>(h) / scale}, scale,
                 ImageOrientation::up, std::move(pixels));
}

} // namespace sys::ui
