// The destination of a navigation link drawn with a context of its own: the pushed screen keeps
// its view state under its own key while it is shown. It tells `onOpen` when it is first drawn
// after being pushed, and `onClose` when it has been closed (and its state has gone).
#pragma once

#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

#include <functional>

namespace secretmenu {

std::function<sys::ui::declarative::ViewValue()> pushedScreen(const ViewContext& context,
                                                              ContextView body,
                                                              std::function<void()> onOpen = {},
                                                              std::function<void()> onClose = {});

} // namespace secretmenu
