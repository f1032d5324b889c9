// Stands for the platform's image: a size in points at a scale, with an orientation and,
// when it was drawn or decoded, its pixels (RGBA, 8 bits each, row by row).
#pragma once

#include "system/ui/geometry/Size.hpp"

#include <cstdint>
#include <memory>
#include <vector>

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
          std::vector<std::uint8_t> pixels = {})
        : size_(size)
        , scale_(scale)
        , orientation_(orientation)
        , pixels_(std::move(pixels)) {}

    Size size() const { return size_; }
    double scale() const { return scale_; }
    ImageOrientation imageOrientation() const { return orientation_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    Size size_;
    double scale_;
    ImageOrientation orientation_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace sys::ui
