#include "tools/services/ProblemReader.hpp"

#include "system/ui/graphics/ImageTransforms.hpp"
#include "tools/services/InkPage.hpp"
#include "tools/services/OwnedPix.hpp"
#include "tools/services/RaisedMarks.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <dlfcn.h>
#include <stdexcept>
#include <string_view>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <vector>

namespace tools {
namespace {

/// What printed school problems are made of, and "z": a "z" the engine could not read as itself
/// it would read as the "2" it looks like, and solve a different problem; read as "z", it shows
/// none. Other shapes the engine would guess at. (Every other letter let in cost more right
/// readings, of digits taken for letters, than it saved.)
constexpr const char* problemCharacters = "0123456789xyz+-=()/^<>.";

/// The sizes in pixels the print is scaled to for the passes (the median mark's larger side):
/// about the size of the text the engine's model learnt from, and steps either side of it.
constexpr std::array printSizes{30, 24, 36, 27, 33};
/// Print is enlarged by no more than this.
constexpr double largestScale = 1.5;

/// The printed marks a symbol stands for: "=" has two bars.
int marksOf(std::string_view symbol) {
    return symbol == "=" ? 2 : 1;
}

/// The carets a text implies the engine passed over: "x^2" printed with a caret reads "x2" (the
/// small caret is lost against the digit beside it), a digit straight after a letter or a
/// closing bracket, which the mapping to LaTeX reads as a power.
int passedCarets(std::string_view text) {
    int carets = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char before = text[i - 1];
        carets += std::isdigit(static_cast<unsigned char>(text[i])) &&
                          (std::isalpha(static_cast<unsigned char>(before)) || before == ')')
                      ? 1
                      : 0;
    }
    return carets;
}

/// No digit or letter of print is this many times as wide as it is high: a box that is holds
/// two marks run together that the engine read as one ("8x" blurred into one piece read "x").
constexpr double runTogetherWidth = 1.6;

struct SymbolBox {
    std::string text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

bool isDigit(std::string_view symbol) {
    return symbol.size() == 1 && std::isdigit(static_cast<unsigned char>(symbol[0]));
}

bool isLetter(std::string_view symbol) {
    return symbol == "x" || symbol == "y" || symbol == "z";
}

/// Whether a digit or letter of `symbols` was read over marks run together. A letter or ")"
/// with a digit straight after it is a power whose caret the engine passed over, and its box or
/// the digit's takes the caret in; those two are let be.
bool readsMarksRunTogether(const std::vector<SymbolBox>& symbols) {
    const auto powerAt = [&](std::size_t base) {
        return base + 1 < symbols.size() &&
               (isLetter(symbols[base].text) || symbols[base].text == ")") &&
               isDigit(symbols[base + 1].text);
    };
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const auto& symbol = symbols[i];
        const bool inAPower = powerAt(i) || (i > 0 && powerAt(i - 1));
        if ((isDigit(symbol.text) || isLetter(symbol.text)) && !inAPower &&
            symbol.right - symbol.left >=
                runTogetherWidth * std::max(symbol.bottom - symbol.top, 1)) {
            return true;
        }
    }
    return false;
}

/// How far the engine's choice `symbol` leads its next choice at the iterator's symbol; with no
/// other choice listed, by the whole scale.
double leadOf(const tesseract::ResultIterator& at, std::string_view symbol) {
    tesseract::ChoiceIterator choices(at);
    double chosen = 100;
    double next = 0;
    do {
        const char* choice = choices.GetUTF8Text();
        if (choice != nullptr && choice == symbol) {
            chosen = choices.Confidence();
        } else if (choice != nullptr) {
            next = std::max<double>(next, choices.Confidence());
        }
    } while (choices.Next());
    return chosen - next;
}

/// The engine's OpenMP threads run one pass's network in parallel; on a busy machine they wait
/// for each other's turns on the processors, and a photo that takes a fifth of a second on an
/// idle one took over ten. One request reads on one thread: OpenMP's parallel regions are made
/// inactive (no more than zero active levels), through the runtime the engine loaded, when it
/// loaded one.
void readOnOneThread() {
    using SetLevels = void (*)(int);
    if (auto* setLevels =
            reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) {
        setLevels(0);
    }
}

/// The page as an 8-bit Leptonica picture, or none when Leptonica fails.
OwnedPix pictureOf(const InkPage& page) {
    OwnedPix full(pixCreate(page.width, page.height, 8));
    if (!full) {
        return nullptr;
    }
    for (int y = 0; y < page.height; ++y) {
        l_uint32* line = pixGetData(full.get()) + y * pixGetWpl(full.get());
        for (int x = 0; x < page.width; ++x) {
            SET_DATA_BYTE(line, x, page.pixels[static_cast<std::size_t>(y) * page.width + x]);
        }
    }
    return full;
}

/// `full` at `scale` of its size (smaller pages are averaged over the pixels they shrink, so
/// their edges are grey), or none when Leptonica fails.
OwnedPix scaledPicture(PIX* full, double scale) {
    if (scale == 1) {
        return OwnedPix(pixClone(full));
    }
    return OwnedPix(pixScale(full, static_cast<float>(scale), static_cast<float>(scale)));
}

} // namespace

ProblemReader::ProblemReader()
    : engine_(std::make_unique<tesseract::TessBaseAPI>()) {
    readOnOneThread();
    if (engine_->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        throw std::runtime_error("The OCR engine's English model is not installed");
    }
    engine_->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    engine_->SetVariable("tessedit_char_whitelist", problemCharacters);
    // Each symbol's other choices with their confidences, at one point of confidence for each
    // point of the network's rating (at five, the engine's default, every choice but the first
    // is cut off at 0).
    engine_->SetVariable("lstm_choice_mode", "1");
    engine_->SetVariable("lstm_rating_coefficient", "1");
}

ProblemReader::~ProblemReader() {
    engine_->End();
}

ProblemReader::Reading ProblemReader::read(const sys::ui::Image& photo) {
    auto page = InkPage::of(sys::ui::orientationFixed(photo));
    if (page.pixels.empty()) {
        return {};
    }
    const auto marks = lowerRaisedMarks(page);
    const auto full = pictureOf(page);
    if (!full) {
        return {};
    }
    const std::scoped_lock lock(mutex_);
    Reading reading;
    for (const int size : printSizes) {
        const double scale =
            std::min(largestScale, static_cast<double>(size) / std::max(marks.typicalSize, 1));
        const auto pass = readAtScale(*full, marks.lowered, scale);
        if (size == printSizes.front()) {
            reading.text = pass.reading.text;
            reading.confidence = pass.confidence;
        }
        if (pass.marks + passedCarets(pass.reading.text) >= marks.printed && !pass.runTogether) {
            reading.completePasses.push_back(pass.reading);
        }
    }
    return reading;
}

ProblemReader::Pass ProblemReader::readAtScale(Pix& page, const std::vector<PageBox>& powers,
                                               double scale) {
    const auto picture = scaledPicture(&page, scale);
    if (!picture) {
        return {};
    }
    std::vector<PageBox> scaled;
    for (const auto& box : powers) {
        scaled.push_back({static_cast<int>(box.left * scale), static_cast<int>(box.top * scale),
                          static_cast<int>(box.right * scale),
                          static_cast<int>(box.bottom * scale)});
    }
    engine_->SetImage(picture.get());
    engine_->SetSourceResolution(300);
    Pass pass;
    if (engine_->Recognize(nullptr) == 0) {
        pass = readSymbols(scaled);
    }
    engine_->Clear();
    return pass;
}

ProblemReader::Pass ProblemReader::readSymbols(const std::vector<PageBox>& powers) {
    Pass pass;
    std::string& text = pass.reading.text;
    std::vector<SymbolBox> boxes;
    const std::unique_ptr<tesseract::ResultIterator> symbols(engine_->GetIterator());
    if (!symbols || symbols->Empty(tesseract::RIL_SYMBOL)) {
        return pass;
    }
    double wordConfidences = 0;
    int words = 0;
    do {
        if (symbols->IsAtBeginningOf(tesseract::RIL_WORD)) {
            wordConfidences += symbols->Confidence(tesseract::RIL_WORD);
            ++words;
        }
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
            pass.marks += marksOf(symbol.get());
            boxes.push_back({symbol.get(), left, top, right, bottom});
            if (std::string_view(symbol.get()) != "^") {
                pass.reading.leads.push_back(leadOf(*symbols, symbol.get()));
            }
        }
    } while (symbols->Next(tesseract::RIL_SYMBOL));
    pass.runTogether = readsMarksRunTogether(boxes);
    pass.confidence = std::clamp(wordConfidences / std::max(words, 1), 0.0, 100.0) / 100.0;
    return pass;
}

} // namespace tools
