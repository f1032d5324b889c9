// The app-wide text styling: a font by name and size, a colour, an optional kern and line
// height, an alignment and line breaking, optionally underlined.
#pragma once

#include "system/ui/AttributedString.hpp"

#include <optional>
#include <string>

namespace velmora {

struct TextAttributesStyle {
    std::string fontName;
    double fontSize = 17;
    sys::ui::Color color = sys::ui::Color::white();
    std::optional<double> kern;
    std::optional<double> lineHeight;
    sys::ui::TextAlignment alignment = sys::ui::TextAlignment::left;
    std::optional<sys::ui::LineBreakMode> lineBreakMode;
    bool underline = false;
};

// With a line height, the line spacing is what that height leaves beyond the font's own line.
sys::ui::TextAttributes makeTextAttributes(const TextAttributesStyle& style);

// The text as one run of the style.
sys::ui::AttributedString styledText(std::string text, const TextAttributesStyle& style);

} // namespace velmora
