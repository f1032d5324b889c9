// Stands for the platform's image: a size in points at a scale, with an orientation and,
// when it was drawn or decoded, its pixels (RGBA, 8 bits each, not premultiplied, row by row).
// As on the platform, the size is the size as shown (after the orientation) while the pixels
// are stored as decoded: for the left and right orientations the stored rows are columns of the
// shown picture. The pixels never change once the image is made, so copies share them: copying
// an image of any size costs a reference count.
#pragma once

#include "system/ui/ImagePixels.hpp"
#include "system/ui/geometry/Size.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

namespace sys::ui {

enum class ImageOrientation {
    up,
    down,
    left,
    right,
    upMirrored,
    downMirrored,
    leftMirrored,
    rightMirrored
};

class Image {
public:
    Image(Size size, double scale, ImageOrientation orientation = ImageOrientation::up,
          ImagePixels pixels = {})
        : size_(size)
        , scale_(scale)
        , orientation_(orientation)
        , pixels_(pixels.empty() ? nullptr
                                 : std::make_shared<const ImagePixels>(std::move(pixels))) {}
    // Copies the pixels from `bytes`.
    Image(Size size, double scale, ImageOrientation orientation,
          std::span<const std::uint8_t> bytes)
        : Image(size, scale, orientation, ImagePixels(bytes.begin(), bytes.end())) {}

    Size size() const { return size_; }
    double scale() const { return scale_; }
    ImageOrientation imageOrientation() const { return orientation_; }
    std::span<const std::uint8_t> pixels() const {
        return pixels_ ? std::span<const std::uint8_t>(*pixels_) : std::span<const std::uint8_t>();
    }
    bool hasPixels() const { return pixels_ != nullptr; }

    // The width and height of the stored pixel rows.
    bool isTurned() const {
        return orientation_ == ImageOrientation::left || orientation_ == ImageOrientation::right ||
               orientation_ == ImageOrientation::leftMirrored ||
               orientation_ == ImageOrientation::rightMirrored;
    }
    int pixelWidth() const {
        return static_cast<int>(std::lround((isTurned() ? size_.height : size_.width) * scale_));
    }
    int pixelHeight() const {
        return static_cast<int>(std::lround((isTurned() ? size_.width : size_.height) * scale_));
    }

private:
    Size size_;
    double scale_;
    ImageOrientation orientation_;
    std::shared_ptr<const ImagePixels> pixels_;
};

} // namespace sys::ui
