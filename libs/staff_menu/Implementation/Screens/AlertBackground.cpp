/*
 * Connects a row's alert state to a UIKit alert bridge, which is updated on each drawing and
 * clears the state through the binding.
 */
#include "libs/staff_menu/Implementation/Screens/AlertBackground.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

AlertBinding alertBinding(const AlertState& alert) {
    return AlertBinding{
        [alert] { return alert.get().has_value(); },
        [alert](bool presented) {
            // An already empty state is not written again, so dismissing twice causes no second
            // change.
            if (!presented && alert.get()) {
                alert.set(std::nullopt);
            }
        },
    };
}

ui::ViewValue withAlertBehind(ui::ViewValue row, const ViewContext& context,
                              const AlertState& alert) {
    const auto bridge =
        context.slot<UIKitAlert>("alertBridge", [&] { return new UIKitAlert(context.presenter); });
    bridge->update(alert.get(), alertBinding(alert));
    return row;
}

} // namespace secretmenu
