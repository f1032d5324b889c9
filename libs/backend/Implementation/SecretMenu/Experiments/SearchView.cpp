/*
 * Lays out the experiments search row and writes what is typed straight through the binding,
 * keeping no text of its own.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/SearchView.hpp"

#include "system/ui/TextField.hpp"

namespace kestrin {

namespace ui = sys::ui::declarative;

ui::ViewValue SearchView::body() const {
    // Capitalisation and autocorrection are off because names are matched case-sensitively, so an
    // altered letter could hide a match.
    return ui::ViewValue::vstack(
        {
            ui::ViewValue::hstack({
                ui::ViewValue::systemImage("magnifyingglass"),
                ui::ViewValue::textField("Search by name", text)
                    .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                    .autocapitalization(sys::ui::TextAutocapitalizationType::none)
                    .disableAutocorrection()
                    .accessibilityIdentifier("experiments.search"),
            }),
        },
        8, ui::HorizontalAlignment::leading);
}

} // namespace kestrin
