// The items a menu screen lists for a search query.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <string>
#include <vector>

namespace secretmenu {

// An empty query lists every item. Otherwise the items, in order, whose title (without emoji
// or subtitle) contains the query, both lower-cased without a locale; custom views have no
// title and are never found. Only these items are searched, not what their menus hold.
std::vector<SecretMenuItem> filteredItems(const std::vector<SecretMenuItem>& items,
                                          const std::string& searchQuery);

} // namespace secretmenu
