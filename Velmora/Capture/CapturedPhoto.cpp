/*
 * Prepares photos for sending with free functions that share no state. The cut works on the stored
 * 4-byte pixels and writes an upright copy, so whatever follows can ignore orientation. The JPEG
 * function shrinks its input itself, while the cut is a separate call for the caller to make
 * beforehand.
 */
#include "Velmora/Capture/CapturedPhoto.hpp"

#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velmora {

using namespace sys::ui;

std::optional<Image> cutToRectOfInterest(const Image& photo, Rect normalised) {
    const int width = photo.pixelWidth();
    const int height = photo.pixelHeight();
    const auto stored = photo.pixels();
    // The copy loop reads through a raw pointer without bounds checks, so a buffer that is not
    // exactly 4 bytes per pixel has to be turned away here.
    if (width <= 0 || height <= 0 || stored.size() != std::size_t(width) * height * 4) {
        return std::nullopt;
    }
    // The part in whole pixels of the stored rows, clipped to them.
    const auto edge = [](double at, int size) {
        // Rounds to the nearest pixel edge and then clips: 0.25 of 1001 pixels gives 250, and 1.2
        // gives 1001.
        return std::clamp(static_cast<int>(std::lround(at * size)), 0, size);
    };
    const int left = edge(normalised.minX(), width);
    const int top = edge(normalised.minY(), height);
    const int right = edge(normalised.maxX(), width);
    const int bottom = edge(normalised.maxY(), height);
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    // One pass over the shown picture: each shown pixel is read where the orientation stores
    // it. The stored position is linear in the shown one, so it moves by fixed steps.
    const int cutWidth = right - left;
    const int cutHeight = bottom - top;
    const bool turned = photo.isTurned();
    const int shownWidth = turned ? cutHeight : cutWidth;
    const int shownHeight = turned ? cutWidth : cutHeight;
    // Maps a shown pixel to its place within the stored cut. For `right` and a stored cut 4 wide
    // and 3 high, the shown picture is 3 wide and 4 high, and its top left pixel is stored at (0,
    // 2), the bottom left.
    const auto storedAt = [&](int x, int y) {
        const int w = cutWidth;
        const int h = cutHeight;
        switch (photo.imageOrientation()) {
        case ImageOrientation::up:
            return std::pair{x, y};
        case ImageOrientation::upMirrored:
            return std::pair{w - 1 - x, y};
        case ImageOrientation::down:
            return std::pair{w - 1 - x, h - 1 - y};
        case ImageOrientation::downMirrored:
            return std::pair{x, h - 1 - y};
        case ImageOrientation::right:
            return std::pair{y, h - 1 - x};
        case ImageOrientation::left:
            return std::pair{w - 1 - y, x};
        case ImageOrientation::leftMirrored:
            return std::pair{y, x};
        case ImageOrientation::rightMirrored:
            return std::pair{w - 1 - y, h - 1 - x};
        }
        return std::pair{x, y};
    };
    const auto offset = [&](std::pair<int, int> at) {
        return std::ptrdiff_t(top + at.second) * width + left + at.first;
    };
    const std::ptrdiff_t origin = offset(storedAt(0, 0));
    // Each step is the distance to one neighbour in the full stored rows. For `right` in rows 100
    // pixels wide, going right in the shown picture means one stored row up, so stepX is -100 and
    // stepY is 1. A side of one pixel has no neighbour to measure, hence the 0.
    const std::ptrdiff_t stepX = shownWidth > 1 ? offset(storedAt(1, 0)) - origin : 0;
    const std::ptrdiff_t stepY = shownHeight > 1 ? offset(storedAt(0, 1)) - origin : 0;
    ImagePixels shown(std::size_t(shownWidth) * shownHeight * 4);
    auto* into = reinterpret_cast<std::uint32_t*>(shown.data());
    const std::uint8_t* from = stored.data();
    for (int y = 0; y < shownHeight; ++y) {
        std::ptrdiff_t at = origin + stepY * y;
        for (int x = 0; x < shownWidth; ++x, at += stepX) {
            std::memcpy(into++, from + at * 4, 4);
        }
    }
    return Image(Size{double(shownWidth), double(shownHeight)}, 1, ImageOrientation::up,
                 std::move(shown));
}

Image resizedToFit(const Image& image, double maximumWidth, double maximumHeight) {
    const Size size = image.size();
    if (size.width <= maximumWidth && size.height <= maximumHeight) {
        return image;
    }
    // The smaller ratio makes both sides fit: 4000 × 3000 into 1024 × 1024 gives 0.256 and so 1024
    // × 768.
    const double ratio = std::min(maximumWidth / size.width, maximumHeight / size.height);
    return resized(image, Size{std::round(size.width * ratio), std::round(size.height * ratio)}, 1);
}

sys::Data uploadJpeg(const Image& image) {
    return ImageCodec::jpegData(resizedToFit(image, uploadSide, uploadSide), uploadQuality);
}

} // namespace velmora
