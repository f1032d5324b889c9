// The inputs a tree's constraints stand on, as the solver takes them: the frames of views that
// keep theirs (each axis as its autoresizing mask keeps it), intrinsic sizes held at the views'
// hugging and compression-resistance priorities, and the insets of safe-area and margins guides.
// Each input is given again only when its numbers changed.
#include "system/ui/ConstraintEngine.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/View.hpp"

#include <algorithm>

namespace sys::ui {
namespace {

namespace solver = sys::ui::layout;

} // namespace

// Keeps one input of an item in step with the solver. The array is compared with the one the input
// was last made from, and an equal one returns before `make` is called, so a number that `make`
// uses but the array leaves out does not by itself bring about a new input. `make` runs inside
// this call, which is why callers can capture their locals by reference.
template <class Make>
void ConstraintEngine::setInput(Item& item, InputKind kind, const std::array<double, 6>& values,
                                const Make& make) {
    auto& slot = item.inputs[kind];
    if (slot && slot->values == values) {
        return;
    }
    // The old constraints leave the solver before the new ones enter it; otherwise a width held at
    // 100 and the same width held at 120 would be in it together.
    if (slot) {
        for (const auto& constraint : slot->constraints) {
            solver_.removeConstraint(constraint);
        }
        slot.reset();
    }
    // An input of no constraints (most views have neither a kept frame nor an intrinsic size)
    // is not kept: it is made again, as nothing, when asked for next.
    std::vector<solver::Constraint> constraints = make();
    if (constraints.empty()) {
        return;
    }
    slot = std::make_unique<Input>();
    slot->values = values;
    slot->constraints = std::move(constraints);
    for (const auto& constraint : slot->constraints) {
        solver_.addConstraint(constraint);
    }
}

// Takes the item's inputs of every kind out of the solver. The recorded numbers go with them, so a
// later `setInput` makes the constraints again even when the numbers are the same as before.
void ConstraintEngine::removeInputs(Item& item) {
    for (auto& slot : item.inputs) {
        if (slot) {
            for (const auto& constraint : slot->constraints) {
                solver_.removeConstraint(constraint);
            }
            slot.reset();
        }
    }
}

// Chooses what the item stands on: a guide its owner's insets, a fitted root its target size, a
// view that keeps its frame that frame, and any other view its intrinsic size. The dirty flag is
// cleared first, so the early returns count as updated too.
void ConstraintEngine::updateInputs(Item& item) {
    item.inputsDirty = false;
    const Variables v = item.variables;
    if (auto* guide = item.guide()) {
        auto owner = guide->owningView();
        const Item* ownerItem = owner ? find(*owner) : nullptr;
        // The insets are measured from the owner's variables, so the owner needs a record of its
        // own. A custom guide has no insets and is placed by the constraints that name it.
        if (!ownerItem || guide->kind() == LayoutGuide::Kind::custom) {
            return;
        }
        const EdgeInsets insets = guide->kind() == LayoutGuide::Kind::safeArea
                                      ? owner->safeAreaInsets()
                                      : owner->effectiveLayoutMargins();
        const Variables o = ownerItem->variables;
        // With insets of 20 top, 10 left, 30 bottom and 10 right, an owner of 300 by 500 at the
        // origin gives a guide at (10, 20) of 280 by 450.
        setInput(item, guideInput, {insets.top, insets.left, insets.bottom, insets.right, 0, 0},
                 [&] {
                     return std::vector<solver::Constraint>{
                         v.x == o.x + insets.left,
                         v.y == o.y + insets.top,
                         v.width == o.width - (insets.left + insets.right),
                         v.height == o.height - (insets.top + insets.bottom),
                     };
                 });
        return;
    }
    View* view = item.view();
    if (!view) {
        return;
    }
    const bool root = view == root_;
    if (root && fitting_) {
        const Fitting f = *fitting_;
        // The origin is pinned while the size is only pulled at the fitting's priorities, so
        // stronger constraints from the content can move it off the target. The root's current
        // frame plays no part here.
        setInput(item, frameInput, {f.target.width, f.target.height, 2, 0, 0, 0}, [&] {
            return std::vector<solver::Constraint>{
                solver::Expression(v.x) == 0.0,
                solver::Expression(v.y) == 0.0,
                (solver::Expression(v.width) == f.target.width)
                    .withStrength({f.horizontalPriority}),
                (solver::Expression(v.height) == f.target.height)
                    .withStrength({f.verticalPriority}),
            };
        });
        return;
    }
    // The root keeps its frame whatever its own setting says, and at offset (0, 0), so solved
    // positions are counted from its top left corner.
    if (root || view->translatesAutoresizingMaskIntoConstraints()) {
        auto parent = root ? nullptr : view->superview();
        const Rect frame = view->frame();
        const Rect pb = parent ? parent->bounds() : Rect{};
        // A frame is given in its superview's bounds coordinates, so the bounds' origin is taken
        // off: a view at y 80 in a superview scrolled to 50 has an offset of 30.
        const Point offset = parent
                                 ? Point{frame.origin.x - pb.origin.x, frame.origin.y - pb.origin.y}
                                 : Point{0, 0};
        const double rightMargin = pb.size.width - offset.x - frame.size.width;
        const double bottomMargin = pb.size.height - offset.y - frame.size.height;
        const unsigned mask = parent ? view->autoresizingMask() : 0;
        const Item* parentItem = parent ? find(*parent) : nullptr;
        const Variables p = parentItem ? parentItem->variables : Variables{};
        // The margins are compared as well because a superview can change size while this frame
        // stays the same. The -1 is no possible mask, so having no superview differs from having
        // one with an empty mask.
        setInput(item, frameInput,
                 {offset.x, offset.y, frame.size.width, frame.size.height,
                  parent ? static_cast<double>(mask) : -1.0, rightMargin * 4096 + bottomMargin},
                 [&] {
                     std::vector<solver::Constraint> made;
                     if (!parent) {
                         made.push_back(solver::Expression(v.x) == offset.x);
                         made.push_back(solver::Expression(v.y) == offset.y);
                         made.push_back(solver::Expression(v.width) == frame.size.width);
                         made.push_back(solver::Expression(v.height) == frame.size.height);
                         return made;
                     }
                     // Each axis as its autoresizing mask keeps it: a flexible size keeps both
                     // margins, a flexible leading margin keeps the trailing one.
                     auto axis = [&](const solver::Variable& start, const solver::Variable& size,
                                     const solver::Variable& parentStart,
                                     const solver::Variable& parentSize, double near, double length,
                                     double far, bool flexibleSize, bool flexibleNear) {
                         // A flexible size wins when the near margin is flexible too. For a view
                         // at 20, 100 long, in a superview of 300, the far margin is 180; if the
                         // superview is solved at 400, a flexible size gives 20 and 200, a
                         // flexible near margin 120 and 100, and neither 20 and 100.
                         if (flexibleSize) {
                             made.push_back(start == parentStart + near);
                             made.push_back(start + size == parentStart + parentSize - far);
                         } else if (flexibleNear) {
                             made.push_back(start + size == parentStart + parentSize - far);
                             made.push_back(solver::Expression(size) == length);
                         } else {
                             made.push_back(start == parentStart + near);
                             made.push_back(solver::Expression(size) == length);
                         }
                     };
                     axis(v.x, v.width, p.x, p.width, offset.x, frame.size.width, rightMargin,
                          mask & flexibleWidth, mask & flexibleLeftMargin);
                     axis(v.y, v.height, p.y, p.height, offset.y, frame.size.height, bottomMargin,
                          mask & flexibleHeight, mask & flexibleTopMargin);
                     return made;
                 });
        // The kept frame already settles the size, so intrinsic constraints from a time when the
        // view did not keep it are dropped, and it no longer needs measuring.
        setInput(item, intrinsicInput, {}, [] { return std::vector<solver::Constraint>{}; });
        measuredItems_.erase(&item);
        return;
    }
    // Drops the constraints of a frame the view kept earlier, which would go on holding it in
    // place against the constraints that now lay it out.
    setInput(item, frameInput, {-1, -1, -1, -1, -1, -1},
             [] { return std::vector<solver::Constraint>{}; });
    const Size intrinsic = view->intrinsicContentSize();
    // Text measurement can change without a notice (another measurer installed): a view with
    // an intrinsic size is measured again at every update.
    if (intrinsic.width != noIntrinsicMetric || intrinsic.height != noIntrinsicMetric) {
        measuredItems_.insert(&item);
    } else {
        measuredItems_.erase(&item);
    }
    const double hugW = view->contentHuggingPriority(0);
    const double hugH = view->contentHuggingPriority(1);
    const double resistW = view->contentCompressionResistancePriority(0);
    const double resistH = view->contentCompressionResistancePriority(1);
    // The priorities are part of the compared numbers, so changing one remakes the input even at
    // the same size. Each axis folds its two into one number: 250 and 750 give 1024750, 251 and
    // 750 give 1028846.
    setInput(
        item, intrinsicInput,
        {intrinsic.width, intrinsic.height, hugW * 4096 + resistW, hugH * 4096 + resistH, 0, 0},
        [&] {
            std::vector<solver::Constraint> made;
            auto add = [&](const solver::Variable& size, double value, double hug, double resist) {
                // Each axis stands alone: a view with an intrinsic height but no intrinsic width
                // gets the height pair only.
                if (value == noIntrinsicMetric) {
                    return;
                }
                // Two inequalities let growing and shrinking give way at different strengths. For
                // a width of 80 with hugging 250 and resistance 750, a constraint at 500 can
                // stretch the view past 80 but cannot squeeze it below. Priorities above 1000
                // count as 1000.
                made.push_back(
                    (solver::Expression(size) <= value).withStrength({std::min(hug, 1000.0)}));
                made.push_back(
                    (solver::Expression(size) >= value).withStrength({std::min(resist, 1000.0)}));
            };
            add(v.width, intrinsic.width, hugW, resistW);
            add(v.height, intrinsic.height, hugH, resistH);
            return made;
        });
}

} // namespace sys::ui
