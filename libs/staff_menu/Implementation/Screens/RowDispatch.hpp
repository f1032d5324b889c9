// How every item of the menu is drawn: the row view for the item's case, built at the
// context's place.
#pragma once

#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

namespace secretmenu {

// menu → MenuView, section → SectionView, radio group → RadioGroupView, explored value →
// ExploredView, action → ButtonView, toggle → ToggleView, text → TextView, custom view → its
// own view: a view value as it is, a `ContextView` drawn with the context, a text as a text.
sys::ui::declarative::ViewValue rowView(const SecretMenuItem& item, const ViewContext& context);

} // namespace secretmenu
