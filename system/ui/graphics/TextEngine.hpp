// The text engine: measures and lays out attributed text in lines (line breaking, truncation,
// baselines, line height, kern, paragraph styles) and finds the character under a point for
// links. It is also a TextMeasurer, so labels, buttons and text views measure through it once it
// is installed as the current measurer.
#pragma once

#include "system/ui/TextMeasurer.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace sys::ui {

// Where text is laid out: its width (unbounded when not positive), its number of lines
// (unbounded when 0) and, when set, a line-break mode that replaces the text's own.
struct TextContainer {
    double maxWidth = 0;
    int maximumLines = 0;
    std::optional<LineBreakMode> lineBreakMode;
};

struct TextLine {
    // The bytes of the text the line shows (before any truncation).
    std::size_t location = 0;
    std::size_t length = 0;
    // The line's box and its baseline, from the top of the laid-out text.
    Rect frame;
    double baseline = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size size;
    // True when text was left out: lines beyond the limit, or an ellipsis in a line.
    bool truncated = false;
};

class TextEngine : public TextMeasurer {
public:
    virtual TextLayout layout(const AttributedString& text, const Font& font,
                              const TextContainer& container) const = 0;

    // The byte offset of the character under `point` (relative to the laid-out text), if any.
    virtual std::optional<std::size_t> characterIndex(const AttributedString& text,
                                                      const Font& font,
                                                      const TextContainer& container,
                                                      Point point) const = 0;

    // The link of the character under `point`, if it has one.
    std::optional<std::string> linkAt(const AttributedString& text, const Font& font,
                                      const TextContainer& container, Point point) const;

    // Shrink to fit: the largest factor in [minimumScale, 1] by which the text's fonts can be
    // scaled so that it fits on one line of `width` (to 1/100 of the size); `minimumScale` when
    // even that does not fit.
    double fittingScale(const AttributedString& text, const Font& font, double width,
                        double minimumScale) const;
};

// The text with every font (its own runs' and `font` for the rest) scaled by `factor`.
AttributedString scaledText(const AttributedString& text, const Font& font, double factor);

} // namespace sys::ui
