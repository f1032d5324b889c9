// Where the parts of a list's sections stand in its content: each section's items with its
// header and footer, and the size of the whole content.
#pragma once

#include "system/ui/geometry/Rect.hpp"
#include "system/ui/geometry/Size.hpp"

#include <vector>

namespace sys::ui {

struct ListSectionFrames {
    std::vector<Rect> items;
    Rect header;
    Rect footer;
};

struct ListLayout {
    std::vector<ListSectionFrames> sections;
    Size contentSize;
};

} // namespace sys::ui
