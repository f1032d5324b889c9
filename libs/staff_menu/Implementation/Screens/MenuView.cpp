/*
 * Draws a menu item as a link row and builds the screen behind that link. The body reads the
 * refresh signal from the environment and passes it to the row, which ties it to the view model.
 * Row and screen use the same view model, so a load started by the row changes the items the
 * screen lists. The closures hold copies of the view, and these share the model pointer and carry
 * the state handles.
 */
#include "libs/staff_menu/Implementation/Screens/MenuView.hpp"

#include "libs/staff_menu/Implementation/MenuSearch.hpp"
#include "libs/staff_menu/Implementation/Screens/ActivityIndicator.hpp"
#include "libs/staff_menu/Implementation/Screens/PushedScreen.hpp"
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"
#include "libs/staff_menu/Implementation/Screens/SearchBar.hpp"
#include "libs/staff_menu/Implementation/Screens/TextView.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

MenuView::MenuView(SecretMenuItem::Content content,
                   const SecretMenuItem::ItemsProvider& itemsProvider, const ViewContext& context)
    : content_(std::move(content))
    , context_(context)
    , viewModel_(ViewModelSlot::at(context, itemsProvider))
    , navigationActive_(context.state("navigationActive", false))
    , searchQuery_(context.state("searchQuery", std::string())) {}

ui::ViewValue MenuView::body() const {
    return ui::ViewValue::environmentReader([view = *this](const ui::Environment& environment) {
        return view.row(*environment.object<ForceViewUpdater>());
    });
}

ui::ViewValue MenuView::row(const ForceViewUpdater& forceUpdater) const {
    // The refresh handler below captures this pointer, so the model stays alive for as long as the
    // handler does.
    const std::shared_ptr<ItemViewModel> model = viewModel_->model;
    const MenuView view = *this;
    ui::ViewValue row = ui::ViewValue::navigationLink(
        contentLabel(content_, captionFont()),
        pushedScreen(
            context_, [view](const ViewContext& screen) { return view.screen(screen); },
            [active = navigationActive_] { active.set(true); },
            [active = navigationActive_] { active.set(false); }));
    // While a load runs the row cannot be opened.
    return observing(std::move(row)
                         .overlay(ActivityIndicator{model->isLoading()}.body())
                         .disabled(model->isLoading()),
                     *model, context_)
        // An open menu screen reloads its items on each refresh signal.
        .onReceive(forceUpdater.objectWillChange, [model, active = navigationActive_] {
            // A menu whose screen is closed ignores the signal, so a refresh does not start a load
            // for each menu row in the list.
            if (active.get()) {
                model->load();
            }
        });
}

ui::ViewValue MenuView::screen(const ViewContext& screen) const {
    const std::vector<SecretMenuItem>& items = viewModel_->model->items();
    // The test counts the items before filtering: a search that narrows five items to one keeps
    // the search bar, while a menu that holds one item never shows it. A menu with no items gets
    // the bar too.
    if (items.size() == 1) {
        return rowView(items.front(), screen.row(0, items.front()));
    }
    const std::vector<SecretMenuItem> filtered = filteredItems(items, searchQuery_.get());
    std::vector<ui::ViewValue> rows;
    for (std::size_t position = 0; position < filtered.size(); ++position) {
        // The position is the one in the filtered list, so the menu's third item is given position
        // 0 when it is the only match.
        rows.push_back(rowView(filtered[position], screen.row(position, filtered[position])));
    }
    const ViewState<std::string> query = searchQuery_;
    return ui::ViewValue::vstack({
        SearchBar{ui::Binding<std::string>([query] { return query.get(); },
                                           [query](std::string text) { query.set(text); })}
            .body()
            .frame({.height = 44})
            .padding(ui::Edges::horizontal())
            // The platform's standard 8 between the bar's hairline and the field.
            .padding(ui::Edges{.top = true}, 8),
        ui::ViewValue::list(std::move(rows)),
    });
}

} // namespace secretmenu
