// What the menu's root screen is built from: its title, the "Cancel" button's dismiss
// function, the pin toggle (staff only), the universal and staff groups, the refresh signal in
// its environment and the function run each time it comes on screen. Drawing it is the
// declarative screens' part.
#pragma once

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace secretmenu {

struct SecretMenuView {
    std::function<void()> dismiss;
    std::optional<SecretMenuItem> pinItem;
    std::vector<SecretMenuItem> universalItems;
    std::vector<SecretMenuItem> vorbinItems;
    std::string title;
    std::shared_ptr<ForceViewUpdater> forceUpdater; // the environment object
    std::function<void()> onAppear;                 // sends the "opened" event
};

} // namespace secretmenu
