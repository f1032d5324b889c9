// Gives the built views of a declarative screen their frames: padding and fixed frames, a
// vertical stack's children one below the other sharing its spare height among its spacers, a
// horizontal stack's children side by side, list rows and sections one under the other, a label
// view filling its button, and an overlay centred over its view.
#pragma once

#include "system/ui/declarative/ViewNode.hpp"
#include "system/ui/geometry/Rect.hpp"

namespace sys::ui::declarative {

// Sets the frames of `node`'s view and of every view below it, the node taking `offered` (in its
// superview's coordinates) or, with a fixed frame, sitting in the middle of it.
void layOut(ViewNode& node, const Rect& offered);

} // namespace sys::ui::declarative
