// PNG reading and writing over libpng, for ImageCodec.
#pragma once

#include "system/ui/Image.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace sys::ui {

struct PngCodec {
    static bool matches(std::span<const std::uint8_t> data);
    static Image decode(std::span<const std::uint8_t> data, double scale);
    // Writes the stored pixels of an `up` image.
    static std::vector<std::uint8_t> encode(const Image& image);
};

} // namespace sys::ui
