// The alert a window shows, and choosing one of its actions as a tap on its button would.
#pragma once

#include "system/ui/AlertController.hpp"
#include "system/ui/Window.hpp"

#include <memory>
#include <string_view>

namespace sys::ui::testing {

// The alert presented last from the window's root controller, if the top-most presented
// controller is one.
std::shared_ptr<AlertController> presentedAlert(const Window& window);

// Chooses the shown alert's action with the title and runs what follows on the main loop; false
// when no alert is shown or it has no such action.
bool chooseAlertAction(const Window& window, std::string_view title);

} // namespace sys::ui::testing
