// Raised exponents on an ink page ("x²"): the OCR engine reads a small digit above the line
// poorly (as "7", or not at all), so each one is moved down onto its line's baseline, where it
// reads as a plain digit, and its place is given back so that the reading can mark it as a
// power.
//
// A mark is raised when, on its line (ink pieces that overlap vertically), its bottom lies
// above the baseline (the median bottom of the line's tall pieces) by more than 45 % of their
// median height (and less than the whole of it: such a mark is the line above's), and it is
// itself at least half that height and no wider than 1.2 times its own height: a superscript
// digit or letter, not a caret, a minus, or the bars of "=". Fonts raise their superscripts by
// different amounts; print does not sit a full-height mark that far above its line otherwise.
//
// The page's marks also tell what a reading must hold: its lines of print, its carets ("^",
// a small mark whose bottom lies above the line's middle and that is no flat bar, or one shaped
// as a caret, a narrow apex over two legs, which is never lowered as a raised mark), and how many
// printed marks there are, a piece of full height at least 1.6 times as wide as it is high
// counting for the two marks run together in it (no digit or letter is that wide).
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
    /// The printed marks: a printed piece each, two for a piece of full height as wide as two
    /// marks run together.
    int printedMarks = 0;
    /// The lines of print: lines with at least two pieces of full height.
    int lines = 0;
    /// Where the carets are: small printed marks above their line's middle, not flat.
    std::vector<PageBox> carets;
};

/// A piece at least this share of the print's size high is a digit, a letter or a bracket, not
/// a caret, a bar or a dot.
constexpr double fullMarkHeight = 0.6;

/// No digit or letter of print is this many times as wide as it is high: a box that is holds
/// two marks run together ("8x" blurred into one piece).
constexpr double runTogetherWidth = 1.6;

/// Moves the raised marks of `page` onto their baselines.
PageMarks lowerRaisedMarks(InkPage& page);

} // namespace tools
