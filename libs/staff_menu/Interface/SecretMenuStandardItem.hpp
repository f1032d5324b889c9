// A contribution to one of the secret menu's standard items: an extra identifier for the
// identifiers item, or a named piece of state for the state explorer.
#pragma once

#include "libs/staff_menu/Interface/AccessLevel.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace secretmenu {

struct SecretMenuStandardItem {
    struct ID {
        AccessLevel accessLevel;
        std::string name;
        std::function<std::optional<std::string>()> id; // none: not available
    };
    struct State {
        std::string name;
        std::function<ExploredValue()> object; // asked for each time it is explored
    };

    std::variant<ID, State> kind;
};

} // namespace secretmenu
