// The row of a `menu` item: a navigation link labelled with the display title and, beneath it at
// the leading edge, the subtitle in the caption font; disabled with a spinner over it while its
// view model loads.
// Its screen shows the menu's only item by itself, or a search bar above the items whose
// titles match the search. While the screen is open, the refresh signal reloads the items.
#pragma once

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Implementation/Screens/ViewModelSlot.hpp"

#include <string>

namespace secretmenu {

class MenuView {
public:
    MenuView(SecretMenuItem::Content content, const SecretMenuItem::ItemsProvider& itemsProvider,
             const ViewContext& context);

    sys::ui::declarative::ViewValue body() const;

private:
    sys::ui::declarative::ViewValue row(const ForceViewUpdater& forceUpdater) const;
    // The destination of the row's link.
    sys::ui::declarative::ViewValue screen(const ViewContext& screen) const;

    SecretMenuItem::Content content_;
    ViewContext context_;
    std::shared_ptr<ViewModelSlot> viewModel_;
    ViewState<bool> navigationActive_;
    ViewState<std::string> searchQuery_;
};

} // namespace secretmenu
