// JPEG reading and writing over libjpeg, for ImageCodec.
#pragma once

#include "system/ui/Image.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace sys::ui {

struct JpegCodec {
    static bool matches(std::span<const std::uint8_t> data);
    static Image decode(std::span<const std::uint8_t> data, double scale);
    // Writes the stored pixels of an `up` image composed over black, `quality` from 1 to 100.
    static std::vector<std::uint8_t> encode(const Image& image, int quality);
};

} // namespace sys::ui
