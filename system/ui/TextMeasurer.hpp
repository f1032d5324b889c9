// Measures attributed text for labels, buttons and text views. The process has one current
// measurer: the deterministic one below until the text engine installs another.
#pragma once

#include "system/ui/AttributedString.hpp"
#include "system/ui/geometry/Size.hpp"

#include <cstdint>
#include <memory>

namespace sys::ui {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The size of `text` laid out in lines no wider than `maxWidth` (unbounded when not
    // positive), at most `maximumLines` lines (unbounded when 0), in `font` where the text has
    // none of its own.
    virtual Size measure(const AttributedString& text, const Font& font, double maxWidth,
                         int maximumLines) const = 0;
    virtual double lineHeight(const Font& font) const = 0;
    // Distance from a line's top to its baseline.
    virtual double ascender(const Font& font) const = 0;
    // Distance from the baseline to a line's bottom, negative as the platform reports it.
    virtual double descender(const Font& font) const = 0;
    // The gap the font puts between lines beyond its ascender and descender.
    virtual double leading(const Font& font) const = 0;

    static const TextMeasurer& current();
    // Installs `measurer` for the process (the deterministic one again when null).
    static void setCurrent(std::shared_ptr<const TextMeasurer> measurer);
    // Counts the installs: a size measured under one generation holds while it lasts.
    static std::uint64_t generation();
};

// Every character (code point) is 0.5 × the font size wide and a line is 1.2 × the size high
// (baseline at 0.95 × the size, no leading); lines break at spaces, words longer than a line at
// characters. Sizes are exact, so tests can predict frames.
class DeterministicTextMeasurer : public TextMeasurer {
public:
    Size measure(const AttributedString& text, const Font& font, double maxWidth,
                 int maximumLines) const override;
    double lineHeight(const Font& font) const override { return font.pointSize() * 1.2; }
    double ascender(const Font& font) const override { return font.pointSize() * 0.95; }
    double descender(const Font& font) const override { return font.pointSize() * -0.25; }
    double leading(const Font&) const override { return 0; }
};

} // namespace sys::ui
