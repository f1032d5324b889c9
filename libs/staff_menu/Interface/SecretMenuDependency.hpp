// The secret menu's key in the dependency registry, "secretMenu": previews get the no-op menu,
// tests the failing one; the bootstrap sets the live menu.
#pragma once

#include "libs/staff_menu/Interface/SecretMenu.hpp"

namespace secretmenu {

struct SecretMenuKey {
    using Value = SecretMenu;
    static constexpr const char* name = "secretMenu";
    static SecretMenu testValue() { return SecretMenu::failing(); }
    static SecretMenu previewValue() { return SecretMenu::noop(); }
};

} // namespace secretmenu
