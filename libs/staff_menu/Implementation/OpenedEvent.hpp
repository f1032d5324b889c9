// The diagnostic event sent each time the menu comes on screen.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/AccessLevel.hpp"

#include <functional>

namespace secretmenu {

// The diagnostics client is the menu's own, already pulled back under "secret_menu", so the
// event carries "secret_menu" then "opened", with "access_level" as asked at that moment.
std::function<void()> makeTrackOpened(std::function<AccessLevel()> accessLevelProvider,
                                      lurkwell::Lurkwell menuLurkwell);

} // namespace secretmenu
