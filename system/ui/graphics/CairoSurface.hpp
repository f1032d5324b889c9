// An owned Cairo image surface and the conversions between it and Image's pixels (Cairo keeps
// premultiplied ARGB in native-endian words; Image keeps straight RGBA bytes).
#pragma once

#include "system/ui/Image.hpp"

#include <cairo.h>

namespace sys::ui {

class CairoSurface {
public:
    // How a new surface's pixels start: transparent, or left as the memory held them, for
    // drawing that paints every pixel opaquely anyway.
    enum class Start { transparent, unset };

    // A surface of the size in pixels, drawing into a buffer of its own that `takePixels`
    // turns into an image's pixels in place.
    CairoSurface(int width, int height, Start start = Start::transparent);
    // The stored pixels of `image` (its orientation not applied).
    explicit CairoSurface(const Image& image);
    ~CairoSurface();
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    cairo_surface_t* get() const { return surface_; }
    int width() const;
    int height() const;

    // The surface's pixels as straight RGBA rows; the surface is left empty.
    ImagePixels takePixels();

private:
    // Draws into `buffer`, of width × height × 4 bytes.
    CairoSurface(int width, int height, ImagePixels buffer);

    ImagePixels buffer_;
    cairo_surface_t* surface_;
};

} // namespace sys::ui
