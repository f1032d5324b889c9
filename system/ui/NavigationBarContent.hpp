// The views a navigation bar shows, in it: its background (reaching over the status bar) with a
// hairline along its bottom edge, and for its top item the back button or the left bar buttons
// on the leading side, the right bar buttons on the trailing side (the first item outermost),
// and between them the title centred in the 44-point row in semibold 17 points, or a large
// title in bold 34 points at the leading edge of the row under it, or the item's title view.
#pragma once

#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class NavigationBar;

class NavigationBarContent {
public:
    // Replaces the item views in `bar` with those of its current items and colours the
    // background.
    void rebuild(NavigationBar& bar);
    // Places the views in the bar's bounds.
    void layout(const NavigationBar& bar);

private:
    void removeItemViews(const NavigationBar& bar);
    void makeBackground(NavigationBar& bar);

    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
    std::shared_ptr<View> back_;
    std::vector<std::shared_ptr<View>> leading_;
    std::vector<std::shared_ptr<View>> trailing_;
    // The inline title, the large title or the title view; null when the item shows none.
    std::shared_ptr<View> title_;
    bool largeTitle_ = false;
};

} // namespace sys::ui
