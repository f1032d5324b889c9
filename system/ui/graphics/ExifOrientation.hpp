// Reads the orientation tag from a JPEG's EXIF block.
#pragma once

#include "system/ui/Image.hpp"

#include <cstdint>
#include <span>

namespace sys::ui {

// The orientation named by the EXIF data of an APP1 segment (starting with "Exif\0\0"); `up`
// when the segment is no EXIF, has no orientation tag, or is malformed in any way.
ImageOrientation exifOrientation(std::span<const std::uint8_t> segment);

} // namespace sys::ui
