// A text style of the pager's screens: font, size and colour, with an optional kern and line
// height and an alignment.
#pragma once

#include "Velmora/Shared/TextStyle.hpp"

#include <optional>
#include <string>

namespace velmora {

inline TextAttributesStyle
textStyle(std::string fontName, double fontSize, sys::ui::Color color,
          std::optional<double> kern = std::nullopt,
          std::optional<double> lineHeight = std::nullopt,
          sys::ui::TextAlignment alignment = sys::ui::TextAlignment::left) {
    TextAttributesStyle style;
    style.fontName = std::move(fontName);
    style.fontSize = fontSize;
    style.color = color;
    style.kern = kern;
    style.lineHeight = lineHeight;
    style.alignment = alignment;
    return style;
}

} // namespace velmora
