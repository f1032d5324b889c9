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

/// How the engine reads a page: as one block of lines.
constexpr auto pageSegmentation = tesseract::PSM_SINGLE_BLOCK;

/// A digit whose box's bottom lies above the bottom of the digit or letter before it by more
/// than this share of that one's height is raised: read as a plain digit, the reading lost a
/// power ("3^4 - 7" read "34 - 7").
constexpr double raisedBottom = 0.25;

/// A symbol the engine read, with its box on the picture read.
struct Symbol {
    std::string text;
    PageBox box;
    double lead = 0;    ///< over the engine's next choice for it
    bool power = false; ///< read where a raised mark was lowered to
    bool startsLine = false;
    bool startsWord = false;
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
bool readsMarksRunTogether(const std::vector<Symbol>& symbols) {
    const auto powerAt = [&](std::size_t base) {
        return base + 1 < symbols.size() &&
               (isLetter(symbols[base].text) || symbols[base].text == ")") &&
               isDigit(symbols[base + 1].text);
    };
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const auto& symbol = symbols[i];
        const bool inAPower = powerAt(i) || (i > 0 && powerAt(i - 1));
        if ((isDigit(symbol.text) || isLetter(symbol.text)) && !inAPower &&
            symbol.box.right - symbol.box.left >=
                runTogetherWidth * std::max(symbol.box.bottom - symbol.box.top, 1)) {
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

/// The engine's OpenMP threads run one pass's network in parallel; on a busy machine they spin
/// waiting for each other's turns on the processors, and a photo that takes a fifth of a second
/// on an idle one took over a minute, most of it the threads' spinning. One request reads on one
/// thread: OpenMP's parallel regions are made inactive (no more than zero active levels),
/// through the runtime the engine loaded, when it loaded one. The runtime keeps that setting for
/// each thread apart, so every thread that reads sets it before its first reading.
void readOnOneThread() {
    thread_local const bool set = [] {
        using SetLevels = void (*)(int);
        if (auto* setLevels =
                reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) {
            setLevels(0);
        }
        return true;
    }();
    static_cast<void>(set);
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

/// `box` at `scale` of its size.
PageBox scaledBox(const PageBox& box, double scale) {
    return {static_cast<int>(box.left * scale), static_cast<int>(box.top * scale),
            static_cast<int>(box.right * scale), static_cast<int>(box.bottom * scale)};
}

std::vector<PageBox> scaledBoxes(const std::vector<PageBox>& boxes, double scale) {
    std::vector<PageBox> scaled;
    for (const auto& box : boxes) {
        scaled.push_back(scaledBox(box, scale));
    }
    return scaled;
}

bool overlapDown(const PageBox& a, const PageBox& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

/// Whether a symbol's box lies where a raised mark was lowered to (one of `powers`).
bool inLoweredPlace(const PageBox& box, const std::vector<PageBox>& powers) {
    const int middleX = (box.left + box.right) / 2;
    const int middleY = (box.top + box.bottom) / 2;
    return std::any_of(powers.begin(), powers.end(), [&](const PageBox& raised) {
        return middleX >= raised.left && middleX < raised.right &&
               middleY >= raised.top - (raised.bottom - raised.top) &&
               middleY < raised.bottom + (raised.bottom - raised.top);
    });
}

/// A symbol's box is let reach this many pixels past the marks it was read for.
constexpr int boxSlack = 2;

/// Whether `region`, widened by `slack` pixels, holds the middle of `box`.
bool holdsTheMiddleOf(const PageBox& region, const PageBox& box, int slack) {
    const int middleX = (box.left + box.right) / 2;
    const int middleY = (box.top + box.bottom) / 2;
    return middleX >= region.left - slack && middleX < region.right + slack &&
           middleY >= region.top - slack && middleY < region.bottom + slack;
}

/// A digit or letter read over a printed caret (its box's middle on the caret) is the caret the
/// engine took for a digit ("x^2" read "x42"): it stands for "^".
void readCaretsAsCarets(std::vector<Symbol>& symbols, const std::vector<PageBox>& carets) {
    for (auto& symbol : symbols) {
        if ((isDigit(symbol.text) || isLetter(symbol.text)) && !symbol.power &&
            std::any_of(carets.begin(), carets.end(), [&](const PageBox& caret) {
                return holdsTheMiddleOf(caret, symbol.box, boxSlack);
            })) {
            symbol.text = "^";
        }
    }
}

/// Whether a digit read straight after a letter or ")" as its power (a caret passed over) has a
/// printed mark of full height between them that no symbol stands for: "x/6" read "x6" (a "/"
/// reaches the baseline; a caret's bottom lies above its line's middle).
bool powerReadOverAMark(const std::vector<Symbol>& symbols, const std::vector<PageBox>& pieces,
                        int fullHeight) {
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        const auto& base = symbols[i - 1];
        const auto& digit = symbols[i];
        if (!isDigit(digit.text) || digit.power || !(isLetter(base.text) || base.text == ")")) {
            continue;
        }
        // From the base's last quarter to the digit's first: a box may take the mark in.
        const PageBox between{(base.box.left + 3 * base.box.right) / 4,
                              std::min(base.box.top, digit.box.top),
                              (3 * digit.box.left + digit.box.right) / 4,
                              std::max(base.box.bottom, digit.box.bottom)};
        const int lowerQuarter = (digit.box.top + 3 * digit.box.bottom) / 4;
        if (std::any_of(pieces.begin(), pieces.end(), [&](const PageBox& piece) {
                return piece.bottom - piece.top >= fullHeight && piece.bottom >= lowerQuarter &&
                       holdsTheMiddleOf(between, piece, 0);
            })) {
            return true;
        }
    }
    return false;
}

/// Whether a digit read as a plain one lies above the digit or letter just before it on its line
/// (its box's bottom higher by more than `raisedBottom` of that one's height): the neighbours'
/// bottoms, unlike the line's, hold on a page still turned a little. A "y" reaches below the
/// baseline and is no measure.
bool raisedDigitReadPlain(const std::vector<Symbol>& symbols) {
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        const auto& before = symbols[i - 1];
        const auto& digit = symbols[i];
        const bool onTheBaseline =
            (isDigit(before.text) || before.text == "x" || before.text == "z") && !before.power;
        if (isDigit(digit.text) && !digit.power && !digit.startsLine && onTheBaseline &&
            before.box.bottom - digit.box.bottom >
                raisedBottom * (before.box.bottom - before.box.top)) {
            return true;
        }
    }
    return false;
}

/// Whether a digit or letter was read where no printed piece lies (neither holds the middle of
/// the other): "x + y = 0" read "x+y=90", a "9" read beside the "0" over bare paper.
bool readOverBarePaper(const std::vector<Symbol>& symbols, const std::vector<PageBox>& pieces) {
    return std::any_of(symbols.begin(), symbols.end(), [&](const Symbol& symbol) {
        return (isDigit(symbol.text) || isLetter(symbol.text)) &&
               std::none_of(pieces.begin(), pieces.end(), [&](const PageBox& piece) {
                   return holdsTheMiddleOf(symbol.box, piece, boxSlack) ||
                          holdsTheMiddleOf(piece, symbol.box, boxSlack);
               });
    });
}

/// Whether the symbols' boxes contradict the reading: a power read over a printed mark, a
/// raised digit read as a plain one, a symbol read over bare paper, or fewer lines read than the
/// page prints (two lines of a system read as one).
bool contradictedByTheBoxes(const std::vector<Symbol>& symbols, const std::vector<PageBox>& pieces,
                            int fullHeight, int pageLines) {
    const auto lines = std::count_if(symbols.begin(), symbols.end(),
                                     [](const Symbol& symbol) { return symbol.startsLine; });
    return powerReadOverAMark(symbols, pieces, fullHeight) || raisedDigitReadPlain(symbols) ||
           readOverBarePaper(symbols, pieces) || lines < pageLines;
}

/// The symbols the engine's last recognition read, "^" before each one read where a raised mark
/// was lowered to (in `powers`, at the scale read), and its words' mean confidence (0 to 1).
std::vector<Symbol> recognisedSymbols(tesseract::TessBaseAPI& engine,
                                      const std::vector<PageBox>& powers, double& confidence) {
    std::vector<Symbol> read;
    const std::unique_ptr<tesseract::ResultIterator> symbols(engine.GetIterator());
    if (!symbols || symbols->Empty(tesseract::RIL_SYMBOL)) {
        return read;
    }
    double wordConfidences = 0;
    int words = 0;
    do {
        if (symbols->IsAtBeginningOf(tesseract::RIL_WORD)) {
            wordConfidences += symbols->Confidence(tesseract::RIL_WORD);
            ++words;
        }
        const std::unique_ptr<char[]> text(symbols->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text) {
            continue;
        }
        Symbol symbol{text.get(),
                      {},
                      0,
                      false,
                      symbols->IsAtBeginningOf(tesseract::RIL_TEXTLINE),
                      symbols->IsAtBeginningOf(tesseract::RIL_WORD)};
        auto& box = symbol.box;
        symbols->BoundingBox(tesseract::RIL_SYMBOL, &box.left, &box.top, &box.right, &box.bottom);
        symbol.power = inLoweredPlace(box, powers);
        symbol.lead = leadOf(*symbols, symbol.text);
        read.push_back(std::move(symbol));
    } while (symbols->Next(tesseract::RIL_SYMBOL));
    confidence = std::clamp(wordConfidences / std::max(words, 1), 0.0, 100.0) / 100.0;
    return read;
}

/// A symbol the engine read over several printed marks side by side: the printed pieces inside
/// its box, from left to right, and the box that holds them.
struct OverfullSymbol {
    std::size_t index = 0;
    std::vector<PageBox> pieces;
    PageBox box;
};

/// The symbols read over more than one mark of full height (`fullHeight` and taller, so no
/// caret, bar or dot) side by side: at the start of a short line the engine read "7x" as one "x"
/// over both marks ("7x + y = 4" read "x+y=4", though it reads "7x + 3 = 4" whole).
std::vector<OverfullSymbol> overfullSymbols(const std::vector<Symbol>& symbols,
                                            std::vector<PageBox> pieces, int fullHeight) {
    std::sort(pieces.begin(), pieces.end(),
              [](const PageBox& a, const PageBox& b) { return a.left < b.left; });
    std::vector<OverfullSymbol> overfull;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const auto& box = symbols[i].box;
        OverfullSymbol symbol{i, {}, box};
        int fullMarks = 0;
        int rightmost = -1;
        bool sideBySide = true;
        for (const auto& piece : pieces) {
            if (piece.left < box.left - boxSlack || piece.right > box.right + boxSlack ||
                !overlapDown(piece, box)) {
                continue;
            }
            if (piece.bottom - piece.top >= fullHeight) {
                ++fullMarks;
                sideBySide = sideBySide && piece.left >= rightmost;
                rightmost = std::max(rightmost, piece.right);
            }
            symbol.box = symbol.pieces.empty() ? piece
                                               : PageBox{std::min(symbol.box.left, piece.left),
                                                         std::min(symbol.box.top, piece.top),
                                                         std::max(symbol.box.right, piece.right),
                                                         std::max(symbol.box.bottom, piece.bottom)};
            symbol.pieces.push_back(piece);
        }
        if (fullMarks > 1 && sideBySide) {
            overfull.push_back(std::move(symbol));
        }
    }
    return overfull;
}

/// The symbols the engine reads in `region` of `picture` by itself, as one word, their boxes on
/// `picture`; the engine is left reading pages again.
std::vector<Symbol> readAlone(tesseract::TessBaseAPI& engine, Pix& picture, const PageBox& region) {
    const int margin = std::max(4, (region.bottom - region.top) / 2);
    const int left = std::max(0, region.left - margin);
    const int top = std::max(0, region.top - margin);
    BOX* box = boxCreate(left, top, region.right + margin - left, region.bottom + margin - top);
    const OwnedPix alone(box ? pixClipRectangle(&picture, box, nullptr) : nullptr);
    boxDestroy(&box);
    std::vector<Symbol> read;
    if (!alone) {
        return read;
    }
    engine.SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    engine.SetImage(alone.get());
    engine.SetSourceResolution(300);
    double confidence = 0;
    if (engine.Recognize(nullptr) == 0) {
        read = recognisedSymbols(engine, {}, confidence);
    }
    engine.Clear();
    engine.SetPageSegMode(pageSegmentation);
    for (auto& symbol : read) {
        symbol.box = {symbol.box.left + left, symbol.box.top + top, symbol.box.right + left,
                      symbol.box.bottom + top};
        symbol.startsLine = false;
        symbol.startsWord = false;
    }
    return read;
}

/// The printed marks `symbols` stand for.
int marksOf(const std::vector<Symbol>& symbols) {
    int marks = 0;
    for (const auto& symbol : symbols) {
        marks += marksOf(symbol.text);
    }
    return marks;
}

/// A symbol read over several marks is read again alone, where the line's other marks cannot
/// sway the engine, and stands for what that reads when it reads one symbol for each mark (a
/// symbol read where a raised mark was lowered to, one of `powers`, is a power). Whether any did.
bool readOverfullSymbolsAlone(tesseract::TessBaseAPI& engine, Pix& picture,
                              std::vector<Symbol>& symbols, const std::vector<PageBox>& pieces,
                              const std::vector<PageBox>& powers, int fullHeight) {
    const auto overfull = overfullSymbols(symbols, pieces, fullHeight);
    const auto oneForEachMark = [](const std::vector<Symbol>& read, std::size_t marks) {
        return marksOf(read) == static_cast<int>(marks);
    };
    bool readAgain = false;
    for (auto symbol = overfull.rbegin(); symbol != overfull.rend(); ++symbol) {
        auto alone = readAlone(engine, picture, symbol->box);
        const bool fullMarksOnly =
            std::all_of(symbol->pieces.begin(), symbol->pieces.end(), [&](const PageBox& piece) {
                return piece.bottom - piece.top >= fullHeight;
            });
        if (!oneForEachMark(alone, symbol->pieces.size()) && fullMarksOnly) {
            // Marks alike side by side ("11") may read as one even alone: each is read by
            // itself.
            alone.clear();
            for (const auto& piece : symbol->pieces) {
                const auto mark = readAlone(engine, picture, piece);
                alone.insert(alone.end(), mark.begin(), mark.end());
            }
        }
        if (!oneForEachMark(alone, symbol->pieces.size())) {
            continue;
        }
        const auto& replaced = symbols[symbol->index];
        alone.front().startsLine = replaced.startsLine;
        alone.front().startsWord = replaced.startsWord;
        for (auto& read : alone) {
            read.power = inLoweredPlace(read.box, powers);
        }
        const auto at = symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(symbol->index));
        symbols.insert(at, alone.begin(), alone.end());
        readAgain = true;
    }
    return readAgain;
}

/// The pass's text of `symbols`: lines separated by line breaks, words by spaces, "^" before a
/// power; with each symbol's lead, carets aside.
ProblemReader::PassText textOf(const std::vector<Symbol>& symbols) {
    ProblemReader::PassText pass;
    for (const auto& symbol : symbols) {
        if (symbol.startsLine && !pass.text.empty()) {
            pass.text += '\n';
        } else if (symbol.startsWord && !pass.text.empty()) {
            pass.text += ' ';
        }
        pass.text += (symbol.power ? "^" : "") + symbol.text;
        if (symbol.text != "^") {
            pass.leads.push_back(symbol.lead);
        }
    }
    return pass;
}

} // namespace

ProblemReader::ProblemReader()
    : engine_(std::make_unique<tesseract::TessBaseAPI>()) {
    if (engine_->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        throw std::runtime_error("The OCR engine's English model is not installed");
    }
    engine_->SetPageSegMode(pageSegmentation);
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
    readOnOneThread();
    Reading reading;
    for (const int size : printSizes) {
        const double scale =
            std::min(largestScale, static_cast<double>(size) / std::max(marks.typicalSize, 1));
        const auto pass = readAtScale(*full, marks, scale);
        if (size == printSizes.front()) {
            reading.text = pass.reading.text;
            reading.confidence = pass.confidence;
        }
        if (pass.complete) {
            reading.completePasses.push_back(pass.reading);
        }
    }
    return reading;
}

ProblemReader::Pass ProblemReader::readAtScale(Pix& page, const PageMarks& marks, double scale) {
    const auto picture = scaledPicture(&page, scale);
    if (!picture) {
        return {};
    }
    const auto powers = scaledBoxes(marks.lowered, scale);
    const auto carets = scaledBoxes(marks.carets, scale);
    const auto pieces = scaledBoxes(marks.printed, scale);
    engine_->SetImage(picture.get());
    engine_->SetSourceResolution(300);
    Pass pass;
    std::vector<Symbol> symbols;
    if (engine_->Recognize(nullptr) == 0) {
        symbols = recognisedSymbols(*engine_, powers, pass.confidence);
        readCaretsAsCarets(symbols, carets);
    }
    engine_->Clear();
    const auto accountsForEveryMark = [&] {
        return marksOf(symbols) + passedCarets(pass.reading.text) >= marks.printedMarks;
    };
    const int fullHeight = static_cast<int>(fullMarkHeight * marks.typicalSize * scale);
    pass.reading = textOf(symbols);
    if (!accountsForEveryMark() &&
        readOverfullSymbolsAlone(*engine_, *picture, symbols, pieces, powers, fullHeight)) {
        pass.reading = textOf(symbols);
        pass.reading.readWhole = false;
    }
    pass.complete = accountsForEveryMark() && !readsMarksRunTogether(symbols) &&
                    !contradictedByTheBoxes(symbols, pieces, fullHeight, marks.lines);
    return pass;
}

} // namespace tools
