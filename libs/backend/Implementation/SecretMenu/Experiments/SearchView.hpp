// The search field above the experiments list: a magnifying glass and a field bound to the
// view model's search text. Every keystroke refilters the list.
#pragma once

#include "system/ui/declarative/ViewValue.hpp"

#include <string>

namespace kestrin {

struct SearchView {
    sys::ui::declarative::Binding<std::string> text;

    sys::ui::declarative::ViewValue body() const;
};

} // namespace kestrin
