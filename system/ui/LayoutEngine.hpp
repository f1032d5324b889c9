// Turns the active layout constraints of a view tree into frames through the tree's
// `ConstraintEngine` (one per tree root, found through the root each view caches). The views
// report what changed; each layout pass brings the engine up to date with those changes only,
// and each view's `layoutSubviews` reads the frames of its subviews that do not translate their
// frames into constraints.
#pragma once

#include "system/ui/geometry/Size.hpp"

#include <memory>

namespace sys::ui {

class LayoutConstraint;
class View;

class LayoutEngine {
public:
    // Notices from the views; each marks the tree's layout as needing an update.
    static void constraintAdded(View& view, const std::shared_ptr<LayoutConstraint>& constraint);
    static void constraintRemoved(View& view, const std::shared_ptr<LayoutConstraint>& constraint);
    static void constantChanged(View& view, LayoutConstraint& constraint);
    static void translatesMaskChanged(View& view);
    static void intrinsicSizeChanged(View& view);
    static void frameChanged(View& view);
    // After `view` joined a new superview, and before it leaves its superview.
    static void treeChanged(View& view);
    static void treeWillChange(View& view);
    // While `view` is destroyed: the engine holding a record of it forgets the view.
    static void viewDestroyed(const View& view);

    // At the start of a layout pass from `view`: brings the tree's engine up to date, which
    // asks the views whose solved frames changed for layout.
    static void prepareLayout(View& view);
    // Sets the frames the solver chose for the subviews of `view` that it places, first
    // bringing the solver up to date with what changed since the last time.
    static void applyToSubviews(View& view);

    // The size the constraints of `view`'s tree give it when its width and height are pulled
    // towards `target` at the two priorities (fitting-size level: as small as it can be).
    static Size fittingSize(View& view, Size target, float horizontalPriority,
                            float verticalPriority);
    // True when the view or a view below it is laid out by constraints.
    static bool usesConstraints(const View& view);
};

} // namespace sys::ui
