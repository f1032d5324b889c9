// A photo of a printed problem made ready for the OCR engine: grey, smoothed against sensor and
// JPEG noise, cut into ink and paper at the threshold that best separates the two (Otsu's), and
// cropped to the ink with a margin, so that the engine sees only the problem. A page whose ink
// and paper differ little on average (a blank page's noise) has no ink.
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
