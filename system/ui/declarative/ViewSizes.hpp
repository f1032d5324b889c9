// How much room the built views of a declarative screen ask for: the height a node takes at a
// given width, and how a stack shares its length among its children. Texts are measured with the
// current text measurer.
#pragma once

#include "system/ui/declarative/ViewNode.hpp"
#include "system/ui/declarative/ViewValue.hpp"
#include "system/ui/geometry/Size.hpp"

#include <vector>

namespace sys::ui::declarative {

// The kind a node lays out as: an environment reader lays out as what it built, a wrapper as
// what it wraps.
ViewValue::Kind shownKind(const ViewNode& node);
// The node of that kind: the node itself, or what its environment reader built or its wrapper
// wraps.
ViewNode& shownNode(ViewNode& node);

// The room the value's padding takes across, and down.
double horizontalPadding(const ViewValue& value);
double verticalPadding(const ViewValue& value);

// The size the node takes in `room`: all of it along a direction it fills (lists, spacers, text
// fields and frames with a maximum), else its own size there, at most the room.
Size fittingSize(const ViewNode& node, const Size& room);

// The room a stack leaves between its children: its spacing once between each two.
double spacingBetweenChildren(const ViewNode& stack);

// The height the node takes at `width`, its padding included.
double heightFor(const ViewNode& node, double width);

// The widths of a horizontal stack's children in `width`: flexible ones (spacers, text fields and
// navigation links without a fixed frame) share what the others leave at their natural widths.
std::vector<double> stackWidths(const ViewNode& stack, double width);

// Whether the node takes a share of the height its vertical stack leaves over: a spacer, a list
// or form without a fixed frame (a list reaches from where it starts to the end of its stack), or
// a frame with a maximum height, or a vertical stack holding one of those.
bool fillsStackHeight(const ViewNode& node);

// The heights of a vertical stack's children in `size`, as wide as it: each its own height, and
// spacers, lists and forms share what is left over on top of theirs (a list taller than the room
// keeps its rows' height).
std::vector<double> stackHeights(const ViewNode& stack, const Size& size);

} // namespace sys::ui::declarative
