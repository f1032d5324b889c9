#include "libs/staff_menu/Implementation/Screens/MenuView.hpp"

#include "libs/staff_menu/Implementation/MenuSearch.hpp"
#include "libs/staff_menu/Implementation/Screens/ActivityIndicator.hpp"
#include "libs/staff_menu/Implementation/Screens/PushedScreen.hpp"
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"
#include "libs/staff_menu/Implementation/Screens/SearchBar.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

struct RefreshSubscription {
    ChangeSignal::Subscription token;
};

} // namespace

MenuView::MenuView(SecretMenuItem::Content content,
                   const SecretMenuItem::ItemsProvider& itemsProvider, const ViewContext& context)
    : content_(std::move(content))
    , context_(context)
    , viewModel_(ViewModelSlot::at(context, itemsProvider))
    , navigationActive_(context.state("navigationActive", false))
    , searchQuery_(context.state("searchQuery", std::string())) {
    // On each refresh signal an open menu screen reloads its items.
    context.slot<RefreshSubscription>("refresh", [&] {
        return new RefreshSubscription{context.forceUpdater->objectWillChange.subscribe(
            [slot = std::weak_ptr<ViewModelSlot>(viewModel_), active = navigationActive_] {
                const auto viewModel = slot.lock();
                if (viewModel && active.get()) {
                    viewModel->model->load();
                }
            })};
    });
}

ui::ViewValue MenuView::body() const {
    const std::string title = content_.displayTitle();
    const bool isLoading = viewModel_->model->isLoading();
    const MenuView view = *this;
    // While the first load runs the row cannot be opened.
    ui::ViewValue link =
        isLoading
            ? ui::ViewValue::text(title)
            : ui::ViewValue::navigationLink(
                  title,
                  pushedScreen(
                      context_, [view](const ViewContext& screen) { return view.screen(screen); },
                      [active = navigationActive_] { active.set(true); },
                      [active = navigationActive_] { active.set(false); }));
    std::vector<ui::ViewValue> label{std::move(link)};
    if (const auto subtitle = content_.subtitleProvider()) {
        label.push_back(ui::ViewValue::text(*subtitle).font(sys::ui::Font::systemFont(12)));
    }
    ui::ViewValue row =
        label.size() == 1 ? std::move(label.front()) : ui::ViewValue::vstack(std::move(label), 2);
    return std::move(row).overlay(ActivityIndicator{isLoading}.body());
}

ui::ViewValue MenuView::screen(const ViewContext& screen) const {
    const std::vector<SecretMenuItem>& items = viewModel_->model->items();
    if (items.size() == 1) {
        return rowView(items.front(), screen.row(0, items.front()));
    }
    const std::vector<SecretMenuItem> filtered = filteredItems(items, searchQuery_.get());
    std::vector<ui::ViewValue> rows;
    for (std::size_t position = 0; position < filtered.size(); ++position) {
        rows.push_back(rowView(filtered[position], screen.row(position, filtered[position])));
    }
    const ViewState<std::string> query = searchQuery_;
    return ui::ViewValue::vstack({
        SearchBar{ui::Binding<std::string>([query] { return query.get(); },
                                           [query](std::string text) { query.set(text); })}
            .body(),
        ui::ViewValue::list(std::move(rows)),
        // The list reaches down to the bottom of the screen.
        ui::ViewValue::spacer(),
    });
}

} // namespace secretmenu
