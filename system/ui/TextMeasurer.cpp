/*
 * Keeps the process's current text measurer behind a mutex and implements the deterministic one.
 * Its measure turns the text into one glyph per code point, fills lines greedily, then takes the
 * widest line and the sum of the heights. Callers can compare generation values to tell whether a
 * stored size is still good.
 */
#include "system/ui/TextMeasurer.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace sys::ui {
namespace {

std::mutex& measurerMutex() {
    static std::mutex mutex;
    return mutex;
}

// Made on first use, so it works during static initialisation too. Hold measurerMutex while using
// the reference, because setCurrent replaces the pointer behind it.
std::shared_ptr<const TextMeasurer>& installed() {
    static std::shared_ptr<const TextMeasurer> measurer =
        std::make_shared<DeterministicTextMeasurer>();
    return measurer;
}

// Read without the lock on every label's size question.
std::atomic<std::uint64_t> installs = 0;

bool isContinuationByte(unsigned char byte) {
    // UTF-8 bytes after a character's first have the form 10xxxxxx. "é" is C3 A9, and A9 is
    // skipped, so it counts as one glyph.
    return (byte & 0xC0) == 0x80;
}

struct Glyph {
    double width;
    double lineHeight;
    bool isSpace;
    bool isNewline;
};

} // namespace

double Font::lineHeight() const {
    return TextMeasurer::current().lineHeight(*this);
}

const TextMeasurer& TextMeasurer::current() {
    std::lock_guard lock(measurerMutex());
    return *installed();
}

void TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer) {
    std::lock_guard lock(measurerMutex());
    installed() = measurer ? std::move(measurer) : std::make_shared<DeterministicTextMeasurer>();
    // Raised after the swap and under the lock, so whoever sees the new count also gets the new
    // measurer.
    ++installs;
}

std::uint64_t TextMeasurer::generation() {
    return installs.load(std::memory_order_acquire);
}

Size DeterministicTextMeasurer::measure(const AttributedString& text, const Font& font,
                                        double maxWidth, int maximumLines) const {
    if (text.empty()) {
        return {0, 0};
    }
    std::vector<Glyph> glyphs;
    const std::string& bytes = text.string();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (isContinuationByte(byte)) {
            continue;
        }
        const auto attributes = text.attributesAt(i);
        const Font glyphFont = attributes && attributes->font ? *attributes->font : font;
        const double kern = attributes && attributes->kern ? *attributes->kern : 0;
        glyphs.push_back(Glyph{glyphFont.pointSize() * 0.5 + kern, lineHeight(glyphFont),
                               byte == ' ', byte == '\n'});
    }

    // Greedy line breaking at spaces.
    struct Line {
        double width = 0;
        double height = 0;
    };
    // Starting with one line keeps back() valid, and a trailing newline leaves an empty last line
    // that still counts: "a\n" is two lines high.
    std::vector<Line> lines(1);
    const bool bounded = maxWidth > 0;
    std::size_t i = 0;
    while (i < glyphs.size()) {
        if (glyphs[i].isNewline) {
            lines.back().height = std::max(lines.back().height, glyphs[i].lineHeight);
            lines.emplace_back();
            ++i;
            continue;
        }
        // The next word (with the spaces before it).
        std::size_t end = i;
        double wordWidth = 0;
        double wordHeight = 0;
        while (end < glyphs.size() && glyphs[end].isSpace) {
            wordWidth += glyphs[end].width;
            wordHeight = std::max(wordHeight, glyphs[end].lineHeight);
            ++end;
        }
        while (end < glyphs.size() && !glyphs[end].isSpace && !glyphs[end].isNewline) {
            wordWidth += glyphs[end].width;
            wordHeight = std::max(wordHeight, glyphs[end].lineHeight);
            ++end;
        }
        Line& line = lines.back();
        // The small tolerance stops rounding in the summed widths from wrapping a word that fits
        // exactly.
        if (!bounded || line.width + wordWidth <= maxWidth + 1e-9) {
            line.width += wordWidth;
            line.height = std::max(line.height, wordHeight);
            i = end;
            continue;
        }
        // The word isn't consumed here but tried again on the new line. With 10-point text (5 per
        // glyph) and a limit of 20, "aaa bbb" puts 15 on the first line; " bbb" would make 35, so
        // the space is dropped and "bbb" starts the second.
        if (line.width > 0) {
            lines.emplace_back();
            while (i < end && glyphs[i].isSpace) {
                ++i; // spaces at a break vanish
            }
            continue;
        }
        // A word longer than a line breaks between characters.
        while (i < end) {
            // Taken anew on every pass, since emplace_back may move the lines.
            Line& current = lines.back();
            // An empty line accepts a glyph even when it is too wide, otherwise the loop would
            // never end. At 5 per glyph and a limit of 20, seven letters split into 4 and 3.
            if (current.width > 0 && current.width + glyphs[i].width > maxWidth + 1e-9) {
                lines.emplace_back();
                continue;
            }
            current.width += glyphs[i].width;
            current.height = std::max(current.height, glyphs[i].lineHeight);
            ++i;
        }
    }
    if (maximumLines > 0 && static_cast<int>(lines.size()) > maximumLines) {
        // Cut before the totals, so dropped lines affect neither width nor height.
        lines.resize(static_cast<std::size_t>(maximumLines));
    }
    Size size;
    for (const Line& line : lines) {
        size.width = std::max(size.width, line.width);
        // A line without glyphs has no height of its own and gets that of the default font.
        size.height += line.height > 0 ? line.height : lineHeight(font);
    }
    if (bounded) {
        // A single glyph may be wider than the limit.
        size.width = std::min(size.width, maxWidth);
    }
    return size;
}

} // namespace sys::ui
