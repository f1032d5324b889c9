// The row of a `text` item: its display title and, when there is one, its subtitle in the
// light weight beneath. No tap, no copying.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/ui/declarative/ViewValue.hpp"

namespace secretmenu {

struct TextView {
    SecretMenuItem::Content content;

    sys::ui::declarative::ViewValue body() const;
};

// An item's label: the display title and, when the subtitle provider gives one, a second line
// in `subtitleFont`. The providers are asked afresh.
sys::ui::declarative::ViewValue contentLabel(const SecretMenuItem::Content& content,
                                             const sys::ui::Font& subtitleFont);

} // namespace secretmenu
