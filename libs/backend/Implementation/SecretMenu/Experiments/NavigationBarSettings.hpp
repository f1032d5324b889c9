// What a view of the experiments tools sets in the navigation bar of the screen that shows it:
// the title, a hidden back button, and buttons on either side. The stand-in's view values carry
// no such settings, so the view is tagged and, when it first shows, the settings go to the
// navigation item of the controller whose view holds the tagged view.
#pragma once

#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrin {

struct NavigationBarSettings {
    struct Button {
        std::string title;
        std::function<void()> action;
    };

    std::optional<std::string> title;
    bool hidesBackButton = false;
    std::optional<Button> leading;
    std::optional<Button> trailing;

    // `view`, tagged with `tag` (unique among the screens shown at once), applying the settings
    // when it first shows.
    sys::ui::declarative::ViewValue apply(sys::ui::declarative::ViewValue view,
                                          const std::string& tag) const;
};

} // namespace kestrin
