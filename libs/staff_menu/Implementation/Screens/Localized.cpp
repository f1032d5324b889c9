/*
 * Looks a text up in the main bundle's strings, using the text itself as key.
 */
#include "libs/staff_menu/Implementation/Screens/Localized.hpp"

#include "system/bundle/Bundle.hpp"

namespace secretmenu {

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

} // namespace secretmenu
