// Reads what the views of a built declarative screen set for its navigation bar: the outermost
// title and title display mode, whether any hides the back button, and the bar buttons in tree
// order, disabled when set inside a disabled view. The host puts it into its navigation item
// through NavigationBarState.
#pragma once

#include "system/ui/declarative/NavigationBarState.hpp"

namespace sys::ui::declarative {

struct ViewNode;

NavigationBarState::Wanted navigationBarWanted(const ViewNode& root);

} // namespace sys::ui::declarative
