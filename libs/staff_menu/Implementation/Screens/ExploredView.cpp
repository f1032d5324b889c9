#include "libs/staff_menu/Implementation/Screens/ExploredView.hpp"

#include "libs/staff_menu/Implementation/ExploredRow.hpp"
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"

namespace secretmenu {

sys::ui::declarative::ViewValue ExploredView::body() const {
    // The row keeps the explored item's place and identity: the item made here is new on each
    // drawing, the row is not.
    return rowView(exploredRowItem(value, content), context);
}

} // namespace secretmenu
