// The open menu's one refresh signal: an observable object without state whose will-change
// signal is sent after every item handler. The views that read it from the environment are drawn
// again; sections and open menu screens reload their items. One per live menu.
#pragma once

#include "system/ui/declarative/ObservableObject.hpp"

namespace secretmenu {

class ForceViewUpdater : public sys::ui::declarative::ObservableObject {};

} // namespace secretmenu
