// The row of a `text` item: its display title and, when there is one, its subtitle in the
// light weight beneath, both at the leading edge. No tap, no copying.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <optional>

namespace secretmenu {

struct TextView {
    SecretMenuItem::Content content;

    sys::ui::declarative::ViewValue body() const;
};

// An item's label: a vertical stack at the leading edge holding the display title and, when the
// subtitle provider gives one, a second line in `subtitleFont`; both lines in `colour` when one
// is given. The providers are asked afresh.
sys::ui::declarative::ViewValue
contentLabel(const SecretMenuItem::Content& content, const sys::ui::Font& subtitleFont,
             const std::optional<sys::ui::Color>& colour = std::nullopt);

// The caption font of a second line.
sys::ui::Font captionFont();

} // namespace secretmenu
