/*
 * Draws the search field and writes the typed text through the binding it was given.
 */
#include "libs/staff_menu/Implementation/Screens/SearchBar.hpp"

#include "libs/staff_menu/Implementation/Screens/Localized.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

ui::ViewValue SearchBar::body() const {
    // The platform's system grey 5, light and dark.
    const sys::ui::Color systemGray5 = sys::ui::Color::dynamic(
        sys::ui::Color::sRGB(0.898, 0.898, 0.918, 1), sys::ui::Color::sRGB(0.173, 0.173, 0.18, 1));
    // The order matters: the padding comes before the background, so the grey also covers the
    // inset, and the rounding then clips that grey.
    return ui::ViewValue::textField(localized("Search by title"), text)
        .autocapitalization(sys::ui::TextAutocapitalizationType::none)
        .disableAutocorrection()
        .padding(8)
        .background(systemGray5)
        .cornerRadius(8);
}

} // namespace secretmenu
