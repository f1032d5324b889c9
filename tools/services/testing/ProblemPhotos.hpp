// Photos of printed school problems for the recognition service's tests and its accuracy run:
// problems of several shapes (linear and quadratic equations with "^" or raised exponents,
// powers of numbers, "/" fractions, brackets, inequalities, systems of two lines), each with the
// LaTeX the service should read, drawn by the project's renderer on a paper-coloured page at
// phone-photo sizes, in one of several fonts, turned, blurred, with noise, low contrast, a shadow
// or a slanted page, as JPEG.
#pragma once

#include "system/foundation/Data.hpp"

#include <string>
#include <vector>

namespace tools::testing {

/// A run of printed text; a raised one is an exponent drawn small above the line.
struct PrintedRun {
    std::string text;
    bool raised = false;
};

struct PrintedProblem {
    std::vector<std::vector<PrintedRun>> lines;
    std::string latex; ///< what a correct reading maps to
    std::string describe() const;
};

/// How the photo is taken.
struct PhotoSettings {
    int width = 1024;
    int height = 768;
    double fontSize = 64;
    double degrees = 0; ///< the page's turn
    int noise = 0;      ///< each pixel moves by up to this much in each channel
    unsigned seed = 1;
    std::string font = "DejaVu Sans";
    int blur = 0;           ///< the radius in pixels of a box blur over the photo
    double inkContrast = 1; ///< 1 dark ink; towards 0 the ink fades into the paper
    double shadow = 0;      ///< how much darker the shadowed part of the page is, 0 to 1
    double slant = 0;       ///< how much narrower the page's top is than its bottom, 0 to 1
    double jpegQuality = 0.8;
};

/// The shapes of `problemCorpus`, in turn: what the accuracy run counts by.
const std::vector<std::string>& problemKinds();

/// One photo of a distorted corpus: the problem, how it is photographed, and the names the
/// accuracy run counts it by.
struct CorpusPhoto {
    PrintedProblem problem;
    PhotoSettings settings;
    std::string kind;
    std::string distortion;
};

/// `count` photos whose problems' shapes and distortions take turns (every pair of the two
/// comes up once in 90) and whose fonts, sizes and amounts are drawn from `seed`. Distortions:
/// a phone photo's turn within ±3°, a turn of 4–8° and of 8–15°, blur, heavy noise, JPEG of
/// low quality, low contrast, a shadow over part of the page, a slanted page; fonts: three of
/// each family, sans (DejaVu Sans, Liberation Sans, FreeSans), serif (DejaVu Serif, Liberation
/// Serif, FreeSerif) and monospace (DejaVu Sans Mono, Liberation Mono, FreeMono), and two
/// handwriting-like ones (Comic Neue, Humor Sans).
std::vector<CorpusPhoto> distortedCorpus(int count, unsigned seed);

/// `count` problems, the shapes taking turns, the numbers drawn from `seed`.
std::vector<PrintedProblem> problemCorpus(int count, unsigned seed);

/// The problem "3x + 5 = 20".
PrintedProblem linearProblem(int slope, int constant, int right);

/// JPEG bytes of the problem's photo.
sys::Data photographed(const PrintedProblem& problem, const PhotoSettings& settings);

/// Settings varied by `index` as phone photos vary: 1024×768 or 1280×960, a turn within ±3°,
/// noise up to 24, type from 52 to 76 points.
PhotoSettings phonePhotoSettings(int index, unsigned seed);

} // namespace tools::testing
