/*
 * Reworks images as plain buffers of four bytes per pixel. An operation copies the pixels out, in
 * most cases after turning them upright, then moves, resamples or changes them and wraps the
 * result in a new image marked as upright; the image passed in is not changed. Sizes are lengths
 * that become pixel counts when multiplied by a scale and rounded. The code indexes its buffers
 * without bounds checks, so each must hold width times height times four bytes.
 */
#include "libs/foundation/ImageHelpers.hpp"

#include "libs/foundation/MainThread.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tamblin {
namespace {

using sys::ui::Image;
using sys::ui::ImageOrientation;
using sys::ui::Size;

// Rows follow each other without padding, so the pixel at (x, y) starts at (y * width + x) * 4.
struct Pixels {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Negative lengths become 0, as converting a negative double to an unsigned type is undefined.
// 33.5 at scale 3 is 100.5 and rounds to 101.
std::size_t pixelLength(double points, double scale) {
    return static_cast<std::size_t>(std::max(0.0, std::round(points * scale)));
}

Pixels pixelsOf(const Image& image) {
    Pixels pixels;
    pixels.width = pixelLength(image.size().width, image.scale());
    pixels.height = pixelLength(image.size().height, image.scale());
    pixels.rgba.assign(image.pixels().begin(), image.pixels().end());
    // Pixels that do not match the computed size are replaced by zeros, so later indexing stays
    // inside the buffer. Such an image comes out fully transparent.
    if (pixels.rgba.size() != pixels.width * pixels.height * 4) {
        pixels.rgba.assign(pixels.width * pixels.height * 4, 0);
    }
    return pixels;
}

// Bilinear resampling of the region (x, y, w, h) of `source` into `width` × `height` pixels.
std::vector<std::uint8_t> resample(const Pixels& source, double x, double y, double w, double h,
                                   std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> out(width * height * 4, 0);
    // Without source pixels the upper clamp bound would be -1 and there would be nothing to read,
    // so the result stays all zeros.
    if (source.width == 0 || source.height == 0) {
        return out;
    }
    auto at = [&](long px, long py, int channel) {
        // Reads beyond an edge repeat the edge pixel. They are normal, as the left neighbour can
        // be -1 and the right one can equal the width.
        px = std::clamp(px, 0L, static_cast<long>(source.width) - 1);
        py = std::clamp(py, 0L, static_cast<long>(source.height) - 1);
        return static_cast<double>(
            source
                .rgba[(static_cast<std::size_t>(py) * source.width + static_cast<std::size_t>(px)) *
                          4 +
                      static_cast<std::size_t>(channel)]);
    };
    for (std::size_t row = 0; row < height; ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            // The halves line up pixel centres. Shrinking 4 pixels to 2 puts column 0 at 0.5 * 4 /
            // 2 - 0.5 = 0.5, midway between pixels 0 and 1; enlarging 2 to 4 puts it at -0.25.
            const double sx =
                x + (static_cast<double>(column) + 0.5) * w / static_cast<double>(width) - 0.5;
            const double sy =
                y + (static_cast<double>(row) + 0.5) * h / static_cast<double>(height) - 0.5;
            // floor is needed because a plain cast rounds towards zero: -0.25 must give x0 = -1
            // with fx = 0.75, not 0 with a negative weight.
            const long x0 = static_cast<long>(std::floor(sx));
            const long y0 = static_cast<long>(std::floor(sy));
            const double fx = sx - static_cast<double>(x0);
            const double fy = sy - static_cast<double>(y0);
            for (int c = 0; c < 4; ++c) {
                // Blends along the upper and the lower row, then between the two. The weights lie
                // between 0 and 1 and add up to 1, so the result fits a byte.
                const double top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
                const double bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                out[(row * width + column) * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return out;
}

// Stretches the whole image to the size without regard to its proportions. The orientation is not
// looked at and the result is marked upright, so the caller must pass an image that is already
// upright.
ImagePointer draw(const Image& image, Size size, double scale) {
    const Pixels source = pixelsOf(image);
    const std::size_t width = pixelLength(size.width, scale);
    const std::size_t height = pixelLength(size.height, scale);
    return std::make_shared<Image>(size, scale, ImageOrientation::up,
                                   resample(source, 0, 0, static_cast<double>(source.width),
                                            static_cast<double>(source.height), width, height));
}

} // namespace

// A null or already upright image comes back as the same shared object, not as a copy.
ImagePointer fixedOrientation(const ImagePointer& image) {
    if (!image || image->imageOrientation() == ImageOrientation::up) {
        return image;
    }
    const Pixels source = pixelsOf(*image);
    const ImageOrientation orientation = image->imageOrientation();
    const bool quarter = orientation == ImageOrientation::left ||
                         orientation == ImageOrientation::right ||
                         orientation == ImageOrientation::leftMirrored ||
                         orientation == ImageOrientation::rightMirrored;
    // The image's size already reads upright; the stored pixels are turned.
    const std::size_t width = quarter ? source.height : source.width;
    const std::size_t height = quarter ? source.width : source.height;
    std::vector<std::uint8_t> out(width * height * 4, 0);
    // The loops walk the output and look up the stored pixel for each place, so every output pixel
    // is written exactly once.
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::size_t sx = x;
            std::size_t sy = y;
            switch (orientation) {
            case ImageOrientation::up:
                break;
            // A half turn mirrors both axes: in a 4 by 2 image, output (0, 0) takes the stored
            // pixel (3, 1).
            case ImageOrientation::down:
                sx = width - 1 - x;
                sy = height - 1 - y;
                break;
            case ImageOrientation::left:
                sx = height - 1 - y;
                sy = x;
                break;
            case ImageOrientation::right:
                sx = y;
                sy = width - 1 - x;
                break;
            case ImageOrientation::upMirrored:
                sx = width - 1 - x;
                break;
            case ImageOrientation::downMirrored:
                sy = height - 1 - y;
                break;
            case ImageOrientation::leftMirrored:
                sx = y;
                sy = x;
                break;
            case ImageOrientation::rightMirrored:
                sx = height - 1 - y;
                sy = width - 1 - x;
                break;
            }
            std::copy_n(&source.rgba[(sy * source.width + sx) * 4], 4, &out[(y * width + x) * 4]);
        }
    }
    return std::make_shared<Image>(image->size(), image->scale(), ImageOrientation::up,
                                   std::move(out));
}

ImagePointer resized(const ImagePointer& image, Size size, bool keepingAspectRatio,
                     std::optional<double> scale) {
    if (!image) {
        return nullptr;
    }
    Size target = size;
    // An image with a zero side would make the ratio divide by zero; the requested size is then
    // used as given.
    if (keepingAspectRatio && image->size().width > 0 && image->size().height > 0) {
        // The smaller ratio makes the whole image fit: 400 by 200 into 100 by 100 gives 0.25, so
        // the target is 100 by 50.
        const double ratio =
            std::min(size.width / image->size().width, size.height / image->size().height);
        target = Size{image->size().width * ratio, image->size().height * ratio};
    }
    // The argument of value_or is evaluated first, so the main screen is asked even when a scale
    // is given.
    const double drawScale =
        scale.value_or(performOnMainThread([] { return sys::ui::Screen::main().nativeScale(); }));
    return draw(*fixedOrientation(image), target, drawScale);
}

ImagePointer croppedToAspect(const ImagePointer& image, Size size) {
    // With nothing to crop, or a size that has no usable ratio, the same object is returned.
    // Testing the height before the quotient keeps zero out of the division.
    if (!image || image->pixels().empty() || size.width <= 0 || size.height <= 0 ||
        !std::isfinite(size.width / size.height)) {
        return image;
    }
    const Pixels source = pixelsOf(*fixedOrientation(image));
    const double w = static_cast<double>(source.width);
    const double h = static_cast<double>(source.height);
    const double r = size.width / size.height;
    double x = 0, y = 0, cw = w, ch = h;
    if (size.width > size.height) {
        // The full width is kept and the region centred vertically: a 300 by 400 source for a size
        // of 200 by 100 has r = 2, so ch is 150 and y is 125.
        ch = w / r;
        y = (h - w / r) / 2;
    } else if (size.width < size.height) {
        cw = r * h;
        x = (w - r * h) / 2;
    } else if (h > w) {
        ch = w;
        y = (h - w) / 2;
    } else {
        // For a square size the shorter side decides: a 400 by 300 source gives cw = 300 and x =
        // 50.
        cw = h;
        x = (w - h) / 2;
    }
    // The size counts as pixels here, since the result has scale 1 whatever the screen or the
    // source uses.
    const std::size_t width = pixelLength(size.width, 1);
    const std::size_t height = pixelLength(size.height, 1);
    return std::make_shared<Image>(size, 1, ImageOrientation::up,
                                   resample(source, x, y, cw, ch, width, height));
}

ImagePointer imageWithColor(sys::ui::Color color, Size size) {
    const double scale = sys::ui::Screen::main().nativeScale();
    const std::size_t width = pixelLength(size.width, scale);
    const std::size_t height = pixelLength(size.height, scale);
    // A size that rounds to no pixels, such as a width of 0.2 at scale 2, gives null instead of an
    // empty image.
    if (width == 0 || height == 0) {
        return nullptr;
    }
    const auto c = color.rgba();
    auto channel = [](double v) {
        // Clamping comes first because a component above 1 would not fit the byte. 0.5 is 127.5
        // and rounds to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t i = 0; i < width * height; ++i) {
        pixels[i * 4] = channel(c.red);
        pixels[i * 4 + 1] = channel(c.green);
        pixels[i * 4 + 2] = channel(c.blue);
        pixels[i * 4 + 3] = channel(c.alpha);
    }
    return std::make_shared<Image>(size, scale, ImageOrientation::up, std::move(pixels));
}

ImagePointer withAlpha(const ImagePointer& image, double alpha) {
    if (!image) {
        return image;
    }
    const ImagePointer upright = fixedOrientation(image);
    // This is a copy, so the caller's image keeps its alpha even when upright is that same object.
    Pixels pixels = pixelsOf(*upright);
    const double factor = std::clamp(alpha, 0.0, 1.0);
    // Alpha is the fourth byte of each pixel, hence the start at 3. It is multiplied, not
    // replaced: 200 with a factor of 0.5 becomes 100, and transparent pixels stay transparent.
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) {
        pixels.rgba[i] = static_cast<std::uint8_t>(std::lround(pixels.rgba[i] * factor));
    }
    return std::make_shared<Image>(image->size(), image->scale(), ImageOrientation::up,
                                   std::move(pixels.rgba));
}

} // namespace tamblin
