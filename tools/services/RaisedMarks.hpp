// Raised exponents on an ink page ("x²"): the OCR engine reads a small digit above the line
// poorly (as "7", or not at all), so each one is moved down onto its line's baseline, where it
// reads as a plain digit, and its place is given back so that the reading can mark it as a
// power.
//
// A mark is raised when, on its line (ink pieces that overlap vertically), its bottom lies
// above the baseline (the median bottom of the line's tall pieces) by more than 55 % of their
// median height, and it is itself at least half that height and no wider than 1.2 times its
// own height: a superscript digit or letter, not a caret, a minus, or the bars of "=".
#pragma once

#include "tools/services/InkPage.hpp"

#include <vector>

namespace tools {

/// A rectangle of page pixels, its right and bottom edges outside it.
struct PageBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct PageMarks {
    std::vector<PageBox> lowered; ///< where the raised marks now are
    /// The larger side of the median ink piece, in pixels: the size of the print.
    int typicalSize = 0;
    /// The ink pieces no smaller across than 30 % of the median piece, where they lie once the
    /// raised marks are lowered: every printed symbol's strokes, without specks of noise.
    std::vector<PageBox> printed;
};

/// Moves the raised marks of `page` onto their baselines.
PageMarks lowerRaisedMarks(InkPage& page);

} // namespace tools
