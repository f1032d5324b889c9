/*
 * Keeps one item view model per place across redraws and links its changes to the menu's redrawing
 * through the state store.
 */
#include "libs/staff_menu/Implementation/Screens/ViewModelSlot.hpp"

namespace secretmenu {

std::shared_ptr<ViewModelSlot>
ViewModelSlot::at(const ViewContext& context, const SecretMenuItem::ItemsProvider& itemsProvider) {
    auto slot = context.slot<ViewModelSlot>("viewModel", [] { return new ViewModelSlot(); });
    // Two empty row ids count as the same row, so a custom view keeps its model for as long as its
    // place is drawn.
    if (!slot->model || slot->rowID != context.rowID) {
        slot->rowID = context.rowID;
        slot->model = ItemViewModel::make(itemsProvider);
    }
    return slot;
}

sys::ui::declarative::ViewValue observing(sys::ui::declarative::ViewValue view,
                                          const ItemViewModel& model, const ViewContext& context) {
    // The subscription holds the store weakly, so it does not keep the store alive; once the store
    // is gone, a change is ignored.
    return std::move(view).onReceive(model.objectWillChange,
                                     [store = std::weak_ptr<ViewStateStore>(context.store)] {
                                         if (const auto shared = store.lock()) {
                                             shared->sendWillChange();
                                         }
                                     });
}

} // namespace secretmenu
