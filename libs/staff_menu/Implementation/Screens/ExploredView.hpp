// The row of an `explored` item: the item the value builds for itself under the display title,
// else a menu of a record's fields, else a text row of the item's own content.
#pragma once

#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

namespace secretmenu {

struct ExploredView {
    ExploredValue value;
    SecretMenuItem::Content content;
    ViewContext context;

    sys::ui::declarative::ViewValue body() const;
};

} // namespace secretmenu
