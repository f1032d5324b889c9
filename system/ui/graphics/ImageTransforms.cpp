/*
 * Turns images upright, scales them through Cairo and cuts parts out of them, working on stored
 * rows of four bytes a pixel. Resizing and cropping first pass the image through
 * `orientationFixed`, so their own arithmetic deals only with rows and columns as shown.
 */
#include "system/ui/graphics/ImageTransforms.hpp"

#include "system/ui/graphics/CairoSurface.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sys::ui {

// Here w and h measure the stored picture, while x and y count in the shown one, which is h wide
// and w tall for the four turned orientations. With 4 by 3 stored pixels shown `right`, the shown
// pixel (0, 0) comes from (0, 2), the bottom left one in storage.
std::pair<int, int> storedPixelPosition(ImageOrientation orientation, int x, int y, int w, int h) {
    switch (orientation) {
    case ImageOrientation::up:
        return {x, y};
    case ImageOrientation::upMirrored:
        return {w - 1 - x, y};
    case ImageOrientation::down:
        return {w - 1 - x, h - 1 - y};
    case ImageOrientation::downMirrored:
        return {x, h - 1 - y};
    case ImageOrientation::right:
        return {y, h - 1 - x};
    case ImageOrientation::left:
        return {w - 1 - y, x};
    case ImageOrientation::leftMirrored:
        return {y, x};
    case ImageOrientation::rightMirrored:
        return {w - 1 - y, h - 1 - x};
    }
    return {x, y};
}

Image orientationFixed(const Image& image) {
    if (image.imageOrientation() == ImageOrientation::up) {
        return image;
    }
    if (!image.hasPixels()) {
        return Image(image.size(), image.scale());
    }
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    const int shownWidth = image.isTurned() ? h : w;
    const int shownHeight = image.isTurned() ? w : h;
    ImagePixels pixels(image.pixels().size());
    const std::uint8_t* source = image.pixels().data();
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < shownHeight; ++y) {
        for (int x = 0; x < shownWidth; ++x, out += 4) {
            const auto [sx, sy] = storedPixelPosition(image.imageOrientation(), x, y, w, h);
            std::memcpy(out, source + (static_cast<std::size_t>(sy) * w + sx) * 4, 4);
        }
    }
    return Image(image.size(), image.scale(), ImageOrientation::up, std::move(pixels));
}

Image resized(const Image& image, Size size, double scale) {
    if (scale <= 0) {
        scale = image.scale();
    }
    const int width = std::max(0, static_cast<int>(std::lround(size.width * scale)));
    const int height = std::max(0, static_cast<int>(std::lround(size.height * scale)));
    if (width == 0 || height == 0 || !image.hasPixels()) {
        return Image(size, scale);
    }
    const Image upright = orientationFixed(image);
    CairoSurface source(upright);
    CairoSurface target(width, height);
    cairo_t* cairo = cairo_create(target.get());
    // The factors come from the rounded pixel counts, so the source covers the target exactly:
    // 10.3 points at scale 2 make 21 pixels, and a source 42 pixels wide is scaled by 0.5.
    cairo_scale(cairo, static_cast<double>(width) / source.width(),
                static_cast<double>(height) / source.height());
    cairo_set_source_surface(cairo, source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    // Repeats the edge pixels where the filter reaches past the source; otherwise transparent
    // surroundings would blend into the border.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    return Image(size, scale, ImageOrientation::up, target.takePixels());
}

Image cropped(const Image& image, Rect rect) {
    const Image upright = orientationFixed(image);
    const double scale = image.scale();
    const Rect r = rect.standardized();
    const auto clampTo = [](double value, int limit) {
        return std::clamp(static_cast<int>(std::lround(value)), 0, limit);
    };
    const int w = upright.pixelWidth();
    const int h = upright.pixelHeight();
    // Edges are rounded, not the width, so rectangles that touch share an edge without gap or
    // overlap: at scale 2, 0.3 to 1.3 points become pixels 1 to 3.
    const int left = clampTo(r.minX() * scale, w);
    const int top = clampTo(r.minY() * scale, h);
    const int right = clampTo((r.minX() + r.width()) * scale, w);
    const int bottom = clampTo((r.minY() + r.height()) * scale, h);
    if (right <= left || bottom <= top) {
        return Image(Size{}, scale);
    }
    // Follows the whole pixels kept, so it can differ slightly from the rectangle asked for.
    const Size size{(right - left) / scale, (bottom - top) / scale};
    if (!upright.hasPixels()) {
        return Image(size, scale);
    }
    ImagePixels pixels;
    pixels.reserve(static_cast<std::size_t>(right - left) * (bottom - top) * 4);
    for (int y = top; y < bottom; ++y) {
        const auto* row = upright.pixels().data() + (static_cast<std::size_t>(y) * w + left) * 4;
        pixels.insert(pixels.end(), row, row + static_cast<std::size_t>(right - left) * 4);
    }
    return Image(size, scale, ImageOrientation::up, std::move(pixels));
}

} // namespace sys::ui
