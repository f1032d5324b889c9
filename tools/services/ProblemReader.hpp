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

namespace tesseract {
class TessBaseAPI;
}

namespace tools {

class ProblemReader {
public:
    struct Reading {
        std::string text;      ///< the first pass's lines, separated by line breaks
        double confidence = 0; ///< the first pass's mean word confidence, from 0 to 1
        /// The text of each pass that accounted for every printed mark on the page: a pass
        /// that read fewer symbols than there are marks lost one.
        std::vector<std::string> completePasses;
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
        std::string text;
        double confidence = 0;
        int marks = 0; ///< the printed marks its symbols account for
    };

    /// The page read at `scale` of its size.
    Pass readAtScale(const InkPage& page, const std::vector<PageBox>& powers, double scale);

    /// The recognised text, "^" before each symbol read where a raised mark was lowered to (in
    /// `powers`, at the scale read), its words' mean confidence, and the marks it accounts for.
    Pass readSymbols(const std::vector<PageBox>& powers);

    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> engine_;
};

} // namespace tools
