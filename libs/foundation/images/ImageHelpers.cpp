/*
 * Makes, turns, resizes, crops and fades images, handing out shared images that callers cannot
 * change through the pointer. The transforms that redraw an existing image go through `drawn`,
 * which swaps an image whose byte count does not match its size for one without pixels before the
 * renderer sees it. The remaining functions fill or copy the RGBA bytes themselves, or draw a
 * layer, and wrap the result in a new image.
 */
#include "libs/foundation/images/ImageHelpers.hpp"

#include "libs/foundation/MainThread.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tamblin {
namespace {

using sys::ui::Image;
using sys::ui::ImageOrientation;
using sys::ui::Size;

// Rounds to the nearest whole pixel; a negative length becomes 0 before the cast to an unsigned
// type.
std::size_t pixelLength(double points, double scale) {
    return static_cast<std::size_t>(std::max(0.0, std::round(points * scale)));
}

bool pixelsFitSize(const Image& image) {
    // A negative side counts as 0, since a cast to std::size_t would make it huge. At four bytes
    // per pixel, 100 × 50 pixels need 20000 bytes.
    const auto width = static_cast<std::size_t>(std::max(0, image.pixelWidth()));
    const auto height = static_cast<std::size_t>(std::max(0, image.pixelHeight()));
    return image.pixels().size() == width * height * 4;
}

// Calls `draw` with the image, or, when its pixels do not fill its size and scale, with the same
// image without pixels: such pixels draw as transparent.
template <class Draw>
ImagePointer drawn(const Image& image, const Draw& draw) {
    if (!image.hasPixels() || pixelsFitSize(image)) {
        return std::make_shared<Image>(draw(image));
    }
    return std::make_shared<Image>(
        draw(Image(image.size(), image.scale(), image.imageOrientation())));
}

} // namespace

ImagePointer fixedOrientation(const ImagePointer& image) {
    if (!image || image->imageOrientation() == ImageOrientation::up) {
        return image;
    }
    return drawn(*image, [](const Image& source) { return sys::ui::orientationFixed(source); });
}

ImagePointer resized(const ImagePointer& image, Size size, bool keepingAspectRatio,
                     std::optional<double> scale) {
    if (!image) {
        return nullptr;
    }
    Size target = size;
    // The smaller ratio makes both sides fit: 200 × 100 into 50 × 50 gives min(0.25, 0.5) = 0.25,
    // so 50 × 25. An image with an empty side skips this, as it would divide by zero, and takes
    // `size` as it is.
    if (keepingAspectRatio && image->size().width > 0 && image->size().height > 0) {
        const double ratio =
            std::min(size.width / image->size().width, size.height / image->size().height);
        target = Size{image->size().width * ratio, image->size().height * ratio};
    }
    const double drawScale =
        scale.value_or(performOnMainThread([] { return sys::ui::Screen::main().nativeScale(); }));
    return drawn(*image,
                 [&](const Image& source) { return sys::ui::resized(source, target, drawScale); });
}

ImagePointer croppedToAspect(const ImagePointer& image, Size size) {
    // The finite check catches a ratio that overflows although both sides are positive.
    if (!image || image->pixels().empty() || size.width <= 0 || size.height <= 0 ||
        !std::isfinite(size.width / size.height)) {
        return image;
    }
    // The centre of the upright image, in points.
    const double w = image->size().width;
    const double h = image->size().height;
    const double r = size.width / size.height;
    double x = 0, y = 0, cw = w, ch = h;
    // The shape of `size` picks the side to cut. For a 30 × 20 image, a 20 × 10 target keeps the
    // width and takes 15 rows from y = 2.5; a 10 × 20 target keeps the height and takes 10 columns
    // from x = 10.
    if (size.width > size.height) {
        ch = w / r;
        y = (h - w / r) / 2;
    } else if (size.width < size.height) {
        cw = r * h;
        x = (w - r * h) / 2;
    } else if (h > w) {
        ch = w;
        y = (h - w) / 2;
    } else {
        cw = h;
        x = (w - h) / 2;
    }
    return drawn(*image, [&](const Image& source) {
        return sys::ui::resized(sys::ui::cropped(source, {{x, y}, {cw, ch}}), size, 1);
    });
}

ImagePointer imageWithColor(sys::ui::Color color, Size size) {
    const double scale = sys::ui::Screen::main().nativeScale();
    const std::size_t width = pixelLength(size.width, scale);
    const std::size_t height = pixelLength(size.height, scale);
    // A side can round to nothing, as 0.1 points at scale 3 does.
    if (width == 0 || height == 0) {
        return nullptr;
    }
    const auto c = color.rgba();
    auto channel = [](double v) {
        // Clamping first keeps the rounded result within 0 to 255; 0.5 becomes 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    sys::ui::ImagePixels pixels(width * height * 4);
    for (std::size_t i = 0; i < width * height; ++i) {
        pixels[i * 4] = channel(c.red);
        pixels[i * 4 + 1] = channel(c.green);
        pixels[i * 4 + 2] = channel(c.blue);
        pixels[i * 4 + 3] = channel(c.alpha);
    }
    return std::make_shared<Image>(size, scale, ImageOrientation::up, std::move(pixels));
}

ImagePointer imageWithLayer(sys::ui::Layer& layer, Size size) {
    layer.setFrame(sys::ui::Rect{{0, 0}, size});
    Image image = sys::ui::ImageRenderer(size, 1).image(
        [&layer](sys::ui::DrawingContext& context) { sys::ui::drawLayer(layer, context); });
    if (!image.hasPixels()) {
        return nullptr;
    }
    return std::make_shared<Image>(std::move(image));
}

ImagePointer withAlpha(const ImagePointer& image, double alpha) {
    if (!image) {
        return image;
    }
    const auto upright = fixedOrientation(image)->pixels();
    sys::ui::ImagePixels pixels(upright.begin(), upright.end());
    const double factor = std::clamp(alpha, 0.0, 1.0);
    // Alpha is the fourth byte of each pixel, so the walk starts at 3; 255 at factor 0.5 gives
    // 127.5, rounded to 128.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<std::uint8_t>(std::lround(pixels[i] * factor));
    }
    // Marked as up because the bytes were turned upright above; keeping the old orientation would
    // turn them twice.
    return std::make_shared<Image>(image->size(), image->scale(), ImageOrientation::up,
                                   std::move(pixels));
}

} // namespace tamblin
