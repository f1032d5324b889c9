// The row of a `radioGroup` item: a navigation link titled with the group's title that opens
// the options screen, which carries that title in the navigation bar. There each option is a
// button labelled with the option's title and subtitle, with a checkmark on the selected one; a tap
// runs the group's handler with the option's id in a task of its own (also for the option
// already selected) and shows the alert it returned. The screen stays open; the checkmark
// follows the item's selected id each time the options are drawn.
#pragma once

#include "libs/staff_menu/Implementation/Screens/AlertBackground.hpp"

#include <functional>
#include <string>
#include <vector>

namespace secretmenu {

class RadioGroupView {
public:
    RadioGroupView(std::string title, std::vector<SecretMenuItem::Content> content,
                   std::function<std::string()> selected,
                   std::function<SecretMenuItem::AlertTask(const std::string&)> onSelect,
                   const ViewContext& context);

    sys::ui::declarative::ViewValue body() const;

    // The options screen's list: one button per option, in order, whose label is the option's
    // lines, a flexible space and, on the option whose id the binding reads, the "checkmark"
    // symbol.
    struct SelectionView {
        std::vector<SecretMenuItem::Content> content;
        sys::ui::declarative::Binding<std::string> selected;

        sys::ui::declarative::ViewValue body() const;
    };

private:
    // The row's navigation link to the options screen.
    sys::ui::declarative::ViewValue link() const;
    void select(const std::string& id) const;

    std::string title_;
    std::vector<SecretMenuItem::Content> content_;
    std::function<std::string()> selected_;
    std::function<SecretMenuItem::AlertTask(const std::string&)> onSelect_;
    ViewContext context_;
    AlertState alert_;
};

} // namespace secretmenu
