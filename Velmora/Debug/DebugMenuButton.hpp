// The way into the debug menu, in debug builds only: a small button at the window's trailing
// edge half way down ("DEBUG_BUTTON", kept in front by the window), clear of the navigation
// bars' items, that presents the main debug page.
#pragma once

#include "Velmora/Debug/DebugMenuPages.hpp"
#include "system/ui/Window.hpp"

namespace velmora {

void installDebugMenuButton(sys::ui::Window& window, DebugMenuEnvironment environment);

} // namespace velmora
