#include "tools/services/ProblemReader.hpp"

#include "system/ui/graphics/ImageTransforms.hpp"
#include "tools/services/InkPage.hpp"
#include "tools/services/RaisedMarks.hpp"

#include <algorithm>
#include <stdexcept>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <vector>

namespace tools {
namespace {

/// What printed school problems are made of; other shapes the engine would guess at.
constexpr const char* problemCharacters = "0123456789xy+-=()/^<>.";

} // namespace

ProblemReader::ProblemReader()
    : engine_(std::make_unique<tesseract::TessBaseAPI>()) {
    if (engine_->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        throw std::runtime_error("The OCR engine's English model is not installed");
    }
    engine_->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    engine_->SetVariable("tessedit_char_whitelist", problemCharacters);
}

ProblemReader::~ProblemReader() {
    engine_->End();
}

ProblemReader::Reading ProblemReader::read(const sys::ui::Image& photo) {
    auto page = InkPage::of(sys::ui::orientationFixed(photo));
    if (page.pixels.empty()) {
        return {};
    }
    const auto powers = lowerRaisedMarks(page);
    const std::scoped_lock lock(mutex_);
    engine_->SetImage(page.pixels.data(), page.width, page.height, 1, page.width);
    engine_->SetSourceResolution(300);
    Reading reading;
    if (engine_->Recognize(nullptr) == 0) {
        reading = readSymbols(powers);
    }
    engine_->Clear();
    return reading;
}

ProblemReader::Reading ProblemReader::readSymbols(const std::vector<PageBox>& powers) {
    Reading reading;
    std::string& text = reading.text;
    const std::unique_ptr<tesseract::ResultIterator> symbols(engine_->GetIterator());
    if (!symbols || symbols->Empty(tesseract::RIL_SYMBOL)) {
        return reading;
    }
    double wordConfidences = 0;
    int words = 0;
    double leastSymbol = 100;
    do {
        if (symbols->IsAtBeginningOf(tesseract::RIL_WORD)) {
            wordConfidences += symbols->Confidence(tesseract::RIL_WORD);
            ++words;
        }
        leastSymbol =
            std::min(leastSymbol, static_cast<double>(symbols->Confidence(tesseract::RIL_SYMBOL)));
        if (symbols->IsAtBeginningOf(tesseract::RIL_TEXTLINE) && !text.empty()) {
            text += '\n';
        } else if (symbols->IsAtBeginningOf(tesseract::RIL_WORD) && !text.empty()) {
            text += ' ';
        }
        const std::unique_ptr<char[]> symbol(symbols->GetUTF8Text(tesseract::RIL_SYMBOL));
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        symbols->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
        const int middleX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        const bool power = std::any_of(powers.begin(), powers.end(), [&](const PageBox& box) {
            return middleX >= box.left && middleX < box.right &&
                   middleY >= box.top - (box.bottom - box.top) &&
                   middleY < box.bottom + (box.bottom - box.top);
        });
        if (symbol) {
            text += (power ? "^" : "") + std::string(symbol.get());
        }
    } while (symbols->Next(tesseract::RIL_SYMBOL));
    reading.confidence = std::clamp(wordConfidences / std::max(words, 1), 0.0, 100.0) / 100.0;
    reading.leastSymbolConfidence = std::clamp(leastSymbol, 0.0, 100.0) / 100.0;
    return reading;
}

} // namespace tools
