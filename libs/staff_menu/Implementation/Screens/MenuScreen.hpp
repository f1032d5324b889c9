// The menu's screens on the declarative stand-in: the root screen with its pinned, "Universal"
// and "Vorbin" groups and a "Cancel" button, and the screen of a menu row with its search
// field. Every item is drawn by one row dispatch; menu rows push their screen onto the
// navigation controller; handlers run in tasks and their alerts are shown by the screen.
#pragma once

#include "libs/staff_menu/Implementation/SecretMenuView.hpp"
#include "system/ui/NavigationController.hpp"

#include <memory>

namespace secretmenu {

// A navigation controller whose root is the menu's top screen.
std::shared_ptr<sys::ui::NavigationController> makeRootScreen(const SecretMenuView& view);

} // namespace secretmenu
