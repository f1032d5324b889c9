// `UIKitAlert` placed behind a row: the bridge kept at the row's place is updated with the
// row's alert state each time the row is drawn, and presents the alert from the menu's
// controller.
#pragma once

#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"
#include "libs/staff_menu/Implementation/UIKitAlert.hpp"

#include <optional>

namespace secretmenu {

using AlertState = ViewState<std::optional<SecretMenuAlert>>;

// Reads true exactly while the state holds an alert; writing false clears it, writing true
// changes nothing.
AlertBinding alertBinding(const AlertState& alert);

// The row, with the bridge for `alert` behind it.
sys::ui::declarative::ViewValue withAlertBehind(sys::ui::declarative::ViewValue row,
                                                const ViewContext& context,
                                                const AlertState& alert);

} // namespace secretmenu
