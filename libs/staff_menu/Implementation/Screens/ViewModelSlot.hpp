// The `ItemViewModel` a menu row or a section owns: kept at the view's place while the row shows
// the same item, made anew (and so loading at once) when the row shows another one.
#pragma once

#include "libs/staff_menu/Implementation/ItemViewModel.hpp"
#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

#include <memory>
#include <string>

namespace secretmenu {

struct ViewModelSlot {
    std::string rowID;
    std::shared_ptr<ItemViewModel> model;

    // The slot at the context's place, holding the view model of the context's row.
    static std::shared_ptr<ViewModelSlot> at(const ViewContext& context,
                                             const SecretMenuItem::ItemsProvider& itemsProvider);
};

// The view, observing the view model: each change draws the menu's screens again.
sys::ui::declarative::ViewValue observing(sys::ui::declarative::ViewValue view,
                                          const ItemViewModel& model, const ViewContext& context);

} // namespace secretmenu
