// Stands for the attributed-string styling kit: a text with element markup ("Read our <pp>privacy
// notice</pp>") becomes attributed text, a base style over all of it and each element's own
// style over what the element encloses.
#pragma once

#include "system/ui/AttributedString.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sys::sdk::styling {

// What a style sets; anything left empty keeps what is below it.
struct Style {
    std::optional<sys::ui::Font> font;
    std::optional<sys::ui::Color> color;
    std::optional<sys::ui::ParagraphStyle> paragraphStyle;
    std::optional<std::string> link;
    // A single underline, in the colour when one is given.
    bool underline = false;
    std::optional<sys::ui::Color> underlineColor;
    // Turn the font in force bold or italic.
    bool bold = false;
    bool italic = false;
};

// Elements are "<name>" … "</name>" (letters, digits, "_" and "-"), properly nested; "&amp;",
// "&lt;", "&gt;", "&quot;" and "&apos;" are the five entities. An element without a style is
// kept as plain text. Text that is not well-formed so (a stray "<" or "&", a tag that never
// closes or closes another) gives nothing, so that the caller can show it as plain text. Runs in
// time linear in the size of the text.
std::optional<sys::ui::AttributedString>
styledMarkup(std::string_view markup, const Style& base,
             const std::map<std::string, Style, std::less<>>& elementStyles);

// The attributes a style gives on top of `below`.
sys::ui::TextAttributes applying(const Style& style, sys::ui::TextAttributes below);

} // namespace sys::sdk::styling
