/*
 * Measures a label's text for layout, baselines and shrinking, all through the current text
 * measurer. Plain and attributed text share one route, content(), in which the attributed form
 * wins. The intrinsic size is cached with the measurer generation and wrapping width it was taken
 * at. Setters that affect it drop the cache through remeasure(), and a layout pass does the same
 * when the wrapping width has changed.
 */
#include "system/ui/Label.hpp"

#include "system/ui/TextMeasurer.hpp"

#include <algorithm>

namespace sys::ui {

void Label::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    // content() prefers the attributed text, so a leftover one would hide the new plain text.
    attributed_.reset();
    remeasure();
    setNeedsLayout();
}

std::optional<AttributedString> Label::attributedText() const {
    if (attributed_) {
        return attributed_;
    }
    if (!text_) {
        return std::nullopt;
    }
    TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    return AttributedString(*text_, attributes);
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    // Keeps text() in step with the attributed string; clearing one clears both.
    text_ = attributed_ ? std::optional<std::string>(attributed_->string()) : std::nullopt;
    remeasure();
    setNeedsLayout();
}

void Label::setFont(Font font) {
    font_ = std::move(font);
    remeasure();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    remeasure();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = width;
    remeasure();
}

AttributedString Label::content() const {
    if (attributed_) {
        return *attributed_;
    }
    return AttributedString(text_.value_or(""));
}

Font Label::displayedFont() const {
    if (!adjustsFontSize_ || bounds().size.width <= 0) {
        return font_;
    }
    const Size bounded = bounds().size;
    const TextMeasurer& measurer = TextMeasurer::current();
    // A label of several lines wraps first and shrinks only when the wrapped text still does
    // not fit its bounds or needs more lines than it has.
    if (numberOfLines_ != 1) {
        const Size wrapped = measurer.measure(content(), font_, bounded.width, numberOfLines_);
        // The height may overrun by half a point. The second measurement has no line limit: text
        // needing three lines in a label of two comes out taller than `wrapped`, which shows that
        // it was cut.
        if (wrapped.width <= bounded.width && wrapped.height <= bounded.height + 0.5 &&
            (numberOfLines_ == 0 ||
             measurer.measure(content(), font_, bounded.width, 0).height <= wrapped.height)) {
            return font_;
        }
    }
    const Size natural = measurer.measure(content(), font_, 0, 1);
    if (natural.width <= bounded.width) {
        return font_;
    }
    // Shrinking goes by the unwrapped width, even for several lines. Text 200 wide in 150 scales
    // by 0.75, taking a 17 point font to 12.75; a minimum factor of 0.8 stops it at 13.6.
    const double scale = std::max(minimumScaleFactor_, bounded.width / natural.width);
    return font_.withSize(font_.pointSize() * scale);
}

void Label::remeasure() {
    measured_.reset();
    invalidateIntrinsicContentSize();
}

double Label::wrappingWidth() const {
    if (numberOfLines_ == 1) {
        return 0;
    }
    return preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : bounds().size.width;
}

Size Label::intrinsicContentSize() const {
    const std::uint64_t generation = TextMeasurer::generation();
    const double width = wrappingWidth();
    // A width of 0 stands for no wrapping, so a one-line label keeps its cached size when its
    // bounds change.
    if (!measured_ || measured_->generation != generation || measured_->width != width) {
        measured_ =
            Measured{generation, width,
                     TextMeasurer::current().measure(content(), font_, width, numberOfLines_)};
    }
    return measured_->size;
}

void Label::layoutSubviews() {
    View::layoutSubviews();
    // Nothing is invalidated if the size was never asked for. The cache is dropped before the next
    // measurement, so an unchanged width on the following pass ends the cycle.
    if (measured_ && measured_->width != wrappingWidth()) {
        remeasure();
    }
}

Size Label::sizeThatFits(Size size) const {
    const double width = numberOfLines_ != 1 ? size.width : 0;
    return TextMeasurer::current().measure(content(), font_, width, numberOfLines_);
}

double Label::firstBaselineOffset() const {
    const TextMeasurer& measurer = TextMeasurer::current();
    const Size text = measurer.measure(
        content(), font_, numberOfLines_ != 1 ? bounds().size.width : 0, numberOfLines_);
    // The text block is centred vertically: 20 high in bounds of 40 it starts at 10, and an
    // ascender of 15 puts the baseline at 25.
    return (bounds().size.height - text.height) / 2 + measurer.ascender(font_);
}

double Label::lastBaselineOffset() const {
    const TextMeasurer& measurer = TextMeasurer::current();
    const Size text = measurer.measure(
        content(), font_, numberOfLines_ != 1 ? bounds().size.width : 0, numberOfLines_);
    const double top = (bounds().size.height - text.height) / 2;
    // The last line starts one line height above the block's bottom; the clamp keeps a block
    // shorter than one line from moving it above the top.
    return top + std::max(0.0, text.height - measurer.lineHeight(font_)) + measurer.ascender(font_);
}

} // namespace sys::ui
