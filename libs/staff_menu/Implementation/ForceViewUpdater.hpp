// The open menu's one refresh signal: sent after every item handler, it makes the views that
// hold it redraw, sections reload and open menu screens reload. One per live menu.
#pragma once

#include "libs/staff_menu/Implementation/ChangeSignal.hpp"

namespace secretmenu {

class ForceViewUpdater {
public:
    ChangeSignal objectWillChange;
};

} // namespace secretmenu
