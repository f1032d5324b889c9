#include "system/ui/Label.hpp"

#include "system/ui/TextMeasurer.hpp"

#include <algorithm>

namespace sys::ui {

void Label::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    attributed_.reset();
    invalidateIntrinsicContentSize();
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
    text_ = attributed_ ? std::optional<std::string>(attributed_->string()) : std::nullopt;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Label::setFont(Font font) {
    font_ = std::move(font);
    invalidateIntrinsicContentSize();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    invalidateIntrinsicContentSize();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = width;
    invalidateIntrinsicContentSize();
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
    const TextMeasurer& measurer = TextMeasurer::current();
    // A label of several lines keeps its font while the wrapped text fits in its lines.
    if (numberOfLines_ != 1 &&
        measurer.measure(content(), font_, bounds().size.width, 0).height <=
            measurer.measure(content(), font_, bounds().size.width, numberOfLines_).height) {
        return font_;
    }
    const Size natural = measurer.measure(content(), font_, 0, 1);
    if (natural.width <= bounds().size.width) {
        return font_;
    }
    const double scale = std::max(minimumScaleFactor_, bounds().size.width / natural.width);
    return font_.withSize(font_.pointSize() * scale);
}

Size Label::intrinsicContentSize() const {
    const double width = numberOfLines_ != 1 ? preferredMaxLayoutWidth_ : 0;
    return TextMeasurer::current().measure(content(), font_, width, numberOfLines_);
}

Size Label::sizeThatFits(Size size) const {
    const double width = numberOfLines_ != 1 ? size.width : 0;
    return TextMeasurer::current().measure(content(), font_, width, numberOfLines_);
}

double Label::firstBaselineOffset() const {
    const TextMeasurer& measurer = TextMeasurer::current();
    const Size text = measurer.measure(
        content(), font_, numberOfLines_ != 1 ? bounds().size.width : 0, numberOfLines_);
    return (bounds().size.height - text.height) / 2 + measurer.ascender(font_);
}

double Label::lastBaselineOffset() const {
    const TextMeasurer& measurer = TextMeasurer::current();
    const Size text = measurer.measure(
        content(), font_, numberOfLines_ != 1 ? bounds().size.width : 0, numberOfLines_);
    const double top = (bounds().size.height - text.height) / 2;
    return top + std::max(0.0, text.height - measurer.lineHeight(font_)) + measurer.ascender(font_);
}

} // namespace sys::ui
