#include "libs/backend/Implementation/SecretMenu/Experiments/SearchView.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/SymbolImage.hpp"

namespace kestrin {

namespace ui = sys::ui::declarative;

ui::ViewValue SearchView::body() const {
    ui::ViewValue field = ui::ViewValue::textField("Search by name", text)
                              .accessibilityIdentifier("experiments.search");
    // The stand-in's horizontal stack gives a field no width of its own: the field fills the
    // room of a spacer as tall as a field (44 points) beside the magnifying glass.
    ui::ViewValue room = ui::ViewValue::spacer().padding(22).overlay(std::move(field));
    return ui::ViewValue::vstack({
        ui::ViewValue::hstack({symbolImage("magnifyingglass"), std::move(room)}),
    });
}

} // namespace kestrin
