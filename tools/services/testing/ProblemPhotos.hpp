// Photos of printed school problems for the recognition service's tests and its accuracy run:
// problems of several shapes (linear and quadratic equations with "^" or raised exponents,
// "/" fractions, brackets, inequalities, systems of two lines), each with the LaTeX the service
// should read, drawn by the project's renderer on a paper-coloured page at phone-photo sizes,
// turned a little, with noise, as JPEG.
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
};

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
