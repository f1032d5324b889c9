// The row of a `toggle` item: a switch labelled with the display title that shows the item's
// current state each time it is drawn; a flip runs the item's handler in a task of its own and
// shows the alert it returned. A disabled switch cannot be flipped.
#pragma once

#include "libs/staff_menu/Implementation/Screens/AlertBackground.hpp"

#include <functional>
#include <string>

namespace secretmenu {

class ToggleView {
public:
    ToggleView(std::string text, bool isEnabled, std::function<bool()> isToggled,
               std::function<SecretMenuItem::AlertTask(bool)> onSelect, const ViewContext& context);

    sys::ui::declarative::ViewValue body() const;

private:
    void flip(bool isOn) const;

    std::string text_;
    bool isEnabled_;
    std::function<bool()> isToggled_;
    std::function<SecretMenuItem::AlertTask(bool)> onSelect_;
    ViewContext context_;
    AlertState alert_;
};

} // namespace secretmenu
