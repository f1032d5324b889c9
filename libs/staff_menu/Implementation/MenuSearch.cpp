/*
 * Filters one screen's items by a case-insensitive substring match on their titles.
 */
#include "libs/staff_menu/Implementation/MenuSearch.hpp"

#include "system/foundation/Unicode.hpp"

namespace secretmenu {

std::vector<SecretMenuItem> filteredItems(const std::vector<SecretMenuItem>& items,
                                          const std::string& searchQuery) {
    if (searchQuery.empty()) {
        return items;
    }
    const std::string query = sys::unicode::lowercased(searchQuery);
    std::vector<SecretMenuItem> found;
    for (const SecretMenuItem& item : items) {
        const auto content = item.content();
        // The query "LOG" becomes "log" and finds "Network Logs"; it is not trimmed, so "log "
        // with a trailing space does not.
        if (content &&
            sys::unicode::lowercased(content->titleProvider()).find(query) != std::string::npos) {
            found.push_back(item);
        }
    }
    return found;
}

} // namespace secretmenu
