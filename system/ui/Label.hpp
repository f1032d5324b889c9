// Stands for the platform's label: read-only text in a font and colour, in a number of lines with
// a line-break mode, optionally shrinking its font to fit the width. Sizes come from the text
// measurer.
#pragma once

#include "system/ui/AttributedString.hpp"
#include "system/ui/View.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace sys::ui {

class Label : public View {
public:
    using View::View;
    // Labels take no touches, as on the platform.
    void didInit() override {
        View::didInit();
        setUserInteractionEnabled(false);
    }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    // The text with its attributes; a plain text reads back in the label's font and colour.
    std::optional<AttributedString> attributedText() const;
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The font the text shows in: smaller than `font` when shrinking to fit the width.
    Font displayedFont() const;

    // A label of several lines with no preferred width measures its height at the width its
    // layout gave it, as the platform's automatic preferred width does: a new width measures
    // it again, and its superview lays out again at the new height.
    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    double firstBaselineOffset() const override;
    double lastBaselineOffset() const override;

private:
    // The intrinsic size as last measured, under the measurer of `generation`.
    struct Measured {
        std::uint64_t generation;
        double width; // the width the lines were broken at; 0 for none
        Size size;
    };

    // The width the lines break at: the preferred one, else the laid-out one (none for one line).
    double wrappingWidth() const;

    AttributedString content() const;
    // The text, its font or its lines changed: the size is measured again when next asked.
    void remeasure();

    std::optional<std::string> text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::dynamic(Color::black(), Color::white());
    TextAlignment alignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    double preferredMaxLayoutWidth_ = 0;
    bool enabled_ = true;
    // Layout passes ask for the intrinsic size far more often than the text changes.
    mutable std::optional<Measured> measured_;
};

} // namespace sys::ui
