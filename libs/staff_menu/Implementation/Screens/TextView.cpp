#include "libs/staff_menu/Implementation/Screens/TextView.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

ui::ViewValue contentLabel(const SecretMenuItem::Content& content,
                           const sys::ui::Font& subtitleFont) {
    std::vector<ui::ViewValue> lines{ui::ViewValue::text(content.displayTitle())};
    if (const auto subtitle = content.subtitleProvider()) {
        lines.push_back(ui::ViewValue::text(*subtitle).font(subtitleFont));
    }
    return ui::ViewValue::vstack(std::move(lines));
}

ui::ViewValue TextView::body() const {
    return contentLabel(content, sys::ui::Font::systemFont(17, sys::ui::FontWeight::light));
}

} // namespace secretmenu
