// Wraps an item so that `afterAction` runs after each of its handlers (and of the handlers of
// every item its menus and sections produce), before the handler's alert is handed back.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <functional>
#include <vector>

namespace secretmenu {

// Actions, toggles and radio groups get a handler that awaits theirs and then calls
// `afterAction`; menus and sections wrap the items their provider returns, each time it returns
// them; explored values, texts and custom views come back unchanged.
SecretMenuItem wrappingActions(const SecretMenuItem& item, std::function<void()> afterAction);
std::vector<SecretMenuItem> wrappingActions(const std::vector<SecretMenuItem>& items,
                                            const std::function<void()>& afterAction);

} // namespace secretmenu
