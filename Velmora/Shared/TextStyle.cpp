/*
 * Turns a style description into text attributes, filling in tail truncation when no line breaking
 * is given.
 */
#include "Velmora/Shared/TextStyle.hpp"

namespace velmora {

sys::ui::TextAttributes makeTextAttributes(const TextAttributesStyle& style) {
    const sys::ui::Font font(style.fontName, style.fontSize);
    sys::ui::ParagraphStyle paragraph;
    paragraph.alignment = style.alignment;
    paragraph.lineBreakMode =
        style.lineBreakMode.value_or(sys::ui::LineBreakMode::byTruncatingTail);
    // At font size 17, line height 24 and a font line of 20, the spacing is (24 - 17) - (20 - 17)
    // = 4; a line height below the font's own gives a negative spacing.
    if (style.lineHeight) {
        paragraph.lineSpacing =
            (*style.lineHeight - style.fontSize) - (font.lineHeight() - font.pointSize());
    }
    sys::ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = style.color;
    attributes.paragraphStyle = paragraph;
    attributes.underline = style.underline;
    attributes.kern = style.kern;
    return attributes;
}

sys::ui::AttributedString styledText(std::string text, const TextAttributesStyle& style) {
    return sys::ui::AttributedString(std::move(text), makeTextAttributes(style));
}

} // namespace velmora
