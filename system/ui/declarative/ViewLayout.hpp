// Gives the built views of a declarative screen their frames: padding and frames, a vertical
// stack's children one below the other sharing its spare height among its spacers and lists, a
// horizontal stack's children side by side, list rows and sections one under the other, a label
// view filling its button, a wrapped view and an overlay in the middle of the view around them,
// and the views that ignore the safe area stretched under it.
#pragma once

#include "system/ui/declarative/ViewNode.hpp"
#include "system/ui/geometry/Rect.hpp"

namespace sys::ui::declarative {

// Sets the frames of `node`'s view and of every view below it, the node taking `offered` (in its
// superview's coordinates) or, with a fixed frame, sitting in the middle of it.
void layOut(ViewNode& node, const Rect& offered);

// Lays out a screen's root in `host`'s safe area: a text, image or progress view takes its own
// size in the middle (of the whole host when it ignores the safe area), as the declarative
// framework centres a root view; any other root fills the safe area.
void layOutScreen(ViewNode& root, const View& host);

// Stretches each view below `node` that ignores the safe area out to the edges of `host` on
// each side where it reaches the edge of `host`'s safe area, and lays out its content again.
void extendUnderSafeArea(ViewNode& node, const View& host);

} // namespace sys::ui::declarative
