// The platform's activity indicator in the declarative screens: a spinner that animates while
// `isAnimating` is true and is hidden when stopped. Menu rows, sections and buttons show it
// over themselves while they load or run.
#pragma once

#include "system/ui/declarative/ViewValue.hpp"

namespace secretmenu {

struct ActivityIndicator {
    bool isAnimating = false;

    sys::ui::declarative::ViewValue body() const;
};

} // namespace secretmenu
