// The row of an `action` item: a button titled with the item's display title that runs the
// item's action in a task of its own, shows a spinner over itself and stays disabled while the
// action runs, and shows the alert the action returned.
#pragma once

#include "libs/staff_menu/Implementation/Screens/AlertBackground.hpp"

#include <functional>
#include <string>

namespace secretmenu {

class ButtonView {
public:
    ButtonView(std::string text, bool isEnabled, std::function<SecretMenuItem::AlertTask()> onTap,
               const ViewContext& context);

    sys::ui::declarative::ViewValue body() const;

private:
    void tap() const;

    std::string text_;
    bool isEnabled_;
    std::function<SecretMenuItem::AlertTask()> onTap_;
    ViewContext context_;
    AlertState alert_;
    ViewState<bool> isLoading_;
};

} // namespace secretmenu
