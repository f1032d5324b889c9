// The menu's root view: a navigation stack whose list shows the pinned group (staff only, with
// an empty header), the "Universal" group and, when it has items, the "Vorbin" group, titled
// `title` inline with a "Cancel" button that calls `dismiss`. The live menu builds one per
// showing and gives it its refresh signal (the views below read it) and the function run each
// time it comes on screen.
#pragma once

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/ui/NavigationController.hpp"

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

    // The navigation stack with the root list; the menu's alerts are presented from
    // `presenter`, the controller that holds the stack.
    std::shared_ptr<sys::ui::NavigationController>
    makeNavigation(std::weak_ptr<sys::ui::ViewController> presenter) const;
};

} // namespace secretmenu
