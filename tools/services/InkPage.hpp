// A photo of a printed problem made ready for the OCR engine: grey, smoothed against sensor and
// JPEG noise, divided by the paper's own brightness around each pixel (so that shadows, uneven
// light and faint ink leave white paper and ink darker than it), cut into ink and paper halfway
// between the paper's level and the ink's, turned upright by the page's skew that Leptonica finds
// (up to 16° either way), and cropped to the ink with a margin, so that the engine sees only the
// problem. A page with no ink clearly darker than its paper's noise has none.
#pragma once

#include "system/ui/Image.hpp"

#include <cstdint>
#include <vector>

namespace tools {

struct InkPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; ///< one byte per pixel: 0 ink, 255 paper

    /// The page of an upright photo; empty (no pixels) when the photo holds no ink.
    static InkPage of(const sys::ui::Image& photo);
};

} // namespace tools
