// What the views of a declarative screen set for the navigation bar (title, its display mode,
// hidden back button, bar buttons), put into the navigation item of the controller that shows them.
// Whatever the views stop setting goes back to what the controller had before they set it, so a
// screen's own title and buttons reappear when the view that replaced them goes.
#pragma once

#include "system/ui/BarButtonItem.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui::declarative {

class NavigationBarState {
public:
    struct Button {
        std::string title;
        std::function<void()> action;
        bool enabled = true;
    };
    struct Wanted {
        std::optional<std::string> title;
        std::optional<TitleDisplayMode> titleDisplayMode;
        bool hidesBackButton = false;
        std::vector<Button> leading;
        std::vector<Button> trailing;
    };

    // Puts `wanted` into the controller's navigation item. A bar button whose title stays keeps
    // its item, with the new action.
    void apply(ViewController& controller, Wanted wanted);

private:
    class Side {
    public:
        // The items for `buttons`, or what the side had before when there are none.
        void apply(const NavigationItem::Items& current, std::vector<Button> buttons,
                   const std::function<void(NavigationItem::Items)>& set);

    private:
        std::optional<NavigationItem::Items> before_;
        std::vector<std::shared_ptr<BarButtonItem>> items_;
        std::vector<std::shared_ptr<Object>> targets_; // the items hold their targets weakly
    };

    std::optional<std::string> titleBefore_;
    std::optional<bool> hidesBackButtonBefore_;
    std::optional<LargeTitleDisplayMode> displayModeBefore_;
    Side leading_;
    Side trailing_;
};

} // namespace sys::ui::declarative
