// The `ItemViewModel` a menu row or a section owns: kept at the view's place while the row shows
// the same item, made anew (and so loading at once) when the row shows another one. Its
// changes redraw the menu's screens.
#pragma once

#include "libs/staff_menu/Implementation/ChangeSignal.hpp"
#include "libs/staff_menu/Implementation/ItemViewModel.hpp"
#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

#include <memory>
#include <string>

namespace secretmenu {

struct ViewModelSlot {
    std::string rowID;
    std::shared_ptr<ItemViewModel> model;
    ChangeSignal::Subscription changes;

    // The slot at the context's place, holding the view model of the context's row.
    static std::shared_ptr<ViewModelSlot> at(const ViewContext& context,
                                             const SecretMenuItem::ItemsProvider& itemsProvider);
};

} // namespace secretmenu
