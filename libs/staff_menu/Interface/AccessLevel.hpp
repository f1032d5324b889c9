// Who sees the secret-menu items registered for a level.
#pragma once

#include <string_view>

namespace secretmenu {

enum class AccessLevel {
    regular, // everyone who opens the menu
    vorbin,  // staff devices only
};

inline std::string_view text(AccessLevel level) {
    return level == AccessLevel::regular ? "regular" : "vorbin";
}

} // namespace secretmenu
