#include "system/ui/graphics/CairoSurface.hpp"

#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace sys::ui {

CairoSurface::CairoSurface(int width, int height)
    : buffer_(static_cast<std::size_t>(std::max(width, 0)) *
                  static_cast<std::size_t>(std::max(height, 0)) * 4,
              0)
    , surface_(cairo_image_surface_create_for_data(buffer_.data(), CAIRO_FORMAT_ARGB32, width,
                                                   height, width * 4)) {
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

ImagePixels CairoSurface::takePixels() {
    cairo_surface_flush(surface_);
    // Each native-endian premultiplied ARGB word becomes straight R, G, B, A bytes in place, a
    // row at a time: a byte swap of every pixel that also notes whether the row holds pixels
    // neither opaque nor clear (one loop the compiler vectorises), then, only in such rows and
    // while the row is still in the cache, a division of those pixels' colours by their alpha.
    const auto w = static_cast<std::size_t>(width());
    const auto h = static_cast<std::size_t>(height());
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* bytes = buffer_.data() + y * w * 4;
        auto* words = reinterpret_cast<std::uint32_t*>(bytes);
        std::uint32_t translucent = 0;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t word = words[x];
            words[x] = (word & 0xff00ff00u) | (word >> 16 & 0xffu) | (word & 0xffu) << 16;
            // Zero for an alpha of 0 or 255, not zero for any other.
            translucent |= ((word >> 24) + 1) & 0xfeu;
        }
        if (translucent == 0) {
            continue;
        }
        for (std::uint8_t* p = bytes; p != bytes + w * 4; p += 4) {
            const std::uint32_t a = p[3];
            if (a != 255 && a != 0) {
                for (int c = 0; c < 3; ++c) {
                    p[c] = static_cast<std::uint8_t>((p[c] * 255u + a / 2) / a);
                }
            }
        }
    }
    cairo_surface_finish(surface_);
    return std::move(buffer_);
}

} // namespace sys::ui
