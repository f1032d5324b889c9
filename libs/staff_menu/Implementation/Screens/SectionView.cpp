/*
 * Draws a section item as a titled list section whose rows come from its view model through the
 * row dispatch. The body fetches the refresh signal from the environment, and the section built
 * from it subscribes the model to that signal.
 */
#include "libs/staff_menu/Implementation/Screens/SectionView.hpp"

#include "libs/staff_menu/Implementation/Screens/ActivityIndicator.hpp"
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

SectionView::SectionView(std::string title, std::shared_ptr<ViewModelSlot> viewModel,
                         const ViewContext& context)
    : title_(std::move(title))
    , viewModel_(std::move(viewModel))
    , context_(context) {}

ui::ViewValue SectionView::body() const {
    return ui::ViewValue::environmentReader([view = *this](const ui::Environment& environment) {
        return view.section(*environment.object<ForceViewUpdater>());
    });
}

ui::ViewValue SectionView::section(const ForceViewUpdater& forceUpdater) const {
    const std::shared_ptr<ItemViewModel> model = viewModel_->model;
    std::vector<ui::ViewValue> rows;
    // With no items loaded the loop adds nothing, and the section is drawn with its title alone.
    for (std::size_t position = 0; position < model->items().size(); ++position) {
        rows.push_back(
            rowView(model->items()[position], context_.row(position, model->items()[position])));
    }
    // Unlike a menu row, a section reloads on every signal without an open check, since its items
    // are part of the list itself.
    return observing(ui::ViewValue::section(title_, std::move(rows))
                         .font(sys::ui::Font::boldSystemFont(13))
                         .overlay(ActivityIndicator{model->isLoading()}.body())
                         .disabled(model->isLoading()),
                     *model, context_)
        .onReceive(forceUpdater.objectWillChange, [model] { model->load(); });
}

} // namespace secretmenu
