// Reads the text of a printed problem from a photo with the Tesseract OCR engine (English
// model, LSTM), limited to the characters school problems print.
#pragma once

#include "system/ui/Image.hpp"
#include "tools/services/RaisedMarks.hpp"

#include <memory>
#include <mutex>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace tools {

class ProblemReader {
public:
    struct Reading {
        std::string text;                 ///< the lines read, separated by line breaks
        double confidence = 0;            ///< the engine's mean word confidence, from 0 to 1
        double leastSymbolConfidence = 0; ///< its confidence in the least certain symbol, 0 to 1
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
    /// The recognised text, "^" before each symbol read where a raised mark was lowered to, and
    /// the confidences of its words and symbols.
    Reading readSymbols(const std::vector<PageBox>& powers);

    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> engine_;
};

} // namespace tools
