/*
 * Builds the title and subtitle label that text rows, menu rows and radio options share; they
 * differ in subtitle font and colour.
 */
#include "libs/staff_menu/Implementation/Screens/TextView.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

ui::ViewValue contentLabel(const SecretMenuItem::Content& content,
                           const sys::ui::Font& subtitleFont,
                           const std::optional<sys::ui::Color>& colour) {
    const auto coloured = [&colour](ui::ViewValue text) {
        // Without a colour the text is left as it is and not given a default one.
        return colour ? std::move(text).foregroundColor(*colour) : text;
    };
    std::vector<ui::ViewValue> lines{coloured(ui::ViewValue::text(content.displayTitle()))};
    // Only a missing subtitle leaves the line out; an empty string still adds a second line.
    if (const auto subtitle = content.subtitleProvider()) {
        lines.push_back(coloured(ui::ViewValue::text(*subtitle).font(subtitleFont)));
    }
    return ui::ViewValue::vstack(std::move(lines), 8, ui::HorizontalAlignment::leading);
}

sys::ui::Font captionFont() {
    return sys::ui::Font::systemFont(12);
}

ui::ViewValue TextView::body() const {
    return contentLabel(content, sys::ui::Font::systemFont(17, sys::ui::FontWeight::light));
}

} // namespace secretmenu
