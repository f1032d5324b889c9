// Reads the text of a printed problem from a photo with the Tesseract OCR engine (English
// model, LSTM), limited to the characters school problems print. The page is read in five
// passes, its print scaled to five sizes around the one the engine reads best (small print is
// enlarged, large print shrunk; the engine's errors differ with the size it sees), so that each
// reading can be checked against the others.
#pragma once

#include "system/ui/Image.hpp"
#include "tools/services/RaisedMarks.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Pix; // Leptonica's picture

namespace tesseract {
class TessBaseAPI;
}

namespace tools {

class ProblemReader {
public:
    /// One pass's reading of the page.
    struct PassText {
        std::string text; ///< its lines, separated by line breaks
        /// For each symbol read (a caret left out), how far the engine's choice for it leads
        /// its next choice, in the engine's confidence points (up to 100; below 0 where it
        /// chose against a choice it rated higher): a small lead is a symbol it nearly read as
        /// another.
        std::vector<double> leads;
        /// Whether the engine read every symbol of it in its reading of the whole page, none in
        /// a reading of a part alone (a symbol it read over two marks, read again).
        bool readWhole = true;
    };

    struct Reading {
        std::string text;      ///< the first pass's lines, separated by line breaks
        double confidence = 0; ///< the first pass's mean word confidence, from 0 to 1
        /// Each pass that accounted for every printed mark on the page, one symbol for each: a
        /// pass that read fewer symbols than there are marks lost one, and a pass that read a
        /// digit or letter over a box far wider than it is high read two marks run together as
        /// one.
        std::vector<PassText> completePasses;
    };

    /// Loads the engine's English model; throws when it is not installed.
    ProblemReader();
    ~ProblemReader();

    ProblemReader(const ProblemReader&) = delete;
    ProblemReader& operator=(const ProblemReader&) = delete;

    /// The text of the photo (its orientation drawn in). One photo at a time: the engine keeps
    /// state between the calls.
    Reading read(const sys::ui::Image& photo);

private:
    struct Pass {
        PassText reading;
        double confidence = 0;
        /// Its symbols account for every printed mark on the page, one symbol for each.
        bool complete = false;
    };

    /// The page's picture read at `scale` of its size (its marks' boxes at full size).
    Pass readAtScale(Pix& page, const PageMarks& marks, double scale);

    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> engine_;
};

} // namespace tools
