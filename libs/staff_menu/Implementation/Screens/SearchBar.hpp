// The search field above a menu's items: placeholder "Search by title", no capitalisation or
// correction, inset 8 points on a grey field with corners rounded by 8 points.
#pragma once

#include "system/ui/declarative/ViewValue.hpp"

#include <string>

namespace secretmenu {

struct SearchBar {
    sys::ui::declarative::Binding<std::string> text;

    sys::ui::declarative::ViewValue body() const;
};

} // namespace secretmenu
