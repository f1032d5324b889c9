#include "system/ui/ConstraintEngine.hpp"

#include "system/ui/ConsoleLog.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/View.hpp"

namespace sys::ui {
namespace {

namespace solver = sys::ui::layout;

// The number of variables an attribute's expression holds.
std::size_t termCount(LayoutAttribute attribute) {
    switch (attribute) {
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
    case LayoutAttribute::bottom:
    case LayoutAttribute::centerX:
    case LayoutAttribute::centerY:
        return 2;
    case LayoutAttribute::notAnAttribute:
        return 0;
    default:
        return 1;
    }
}

bool usesBaseline(LayoutAttribute attribute) {
    return attribute == LayoutAttribute::firstBaseline ||
           attribute == LayoutAttribute::lastBaseline;
}

solver::Relation relationOf(LayoutRelation relation) {
    switch (relation) {
    case LayoutRelation::lessThanOrEqual:
        return solver::Relation::lessThanOrEqual;
    case LayoutRelation::greaterThanOrEqual:
        return solver::Relation::greaterThanOrEqual;
    case LayoutRelation::equal:
        break;
    }
    return solver::Relation::equal;
}

// Applies `visit` to every view of the subtree, parents first, without recursion: a tree can be
// as deep as it has views.
template <class Visit>
void forEachView(View& top, const Visit& visit) {
    std::vector<View*> stack{&top};
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        visit(*view);
        for (const auto& subview : view->subviews()) {
            stack.push_back(subview.get());
        }
    }
}

} // namespace

ConstraintEngine::ConstraintEngine(View& root, std::optional<Fitting> fitting)
    : root_(&root)
    , fitting_(fitting) {
    solver_.setConflictHandler([this](const solver::Conflict& conflict) {
        solver::Conflict report{described(conflict.broken), {}};
        for (const auto& constraint : conflict.conflicting) {
            report.conflicting.push_back(described(constraint));
        }
        consoleLog("Unable to simultaneously satisfy constraints; breaking one.\n" +
                   report.message());
    });
}

solver::Constraint ConstraintEngine::described(const solver::Constraint& constraint) const {
    // Descriptions name views and print numbers: made only for a report, which is rare.
    for (const auto& tracked : tracked_) {
        if (tracked.solved.sameAs(constraint)) {
            return constraint.withDescription(tracked.constraint->description());
        }
    }
    return constraint;
}

ConstraintEngine::~ConstraintEngine() {
    // The constraints outlive the engine: their slots are left for the next one to claim.
    for (const Tracked& tracked : tracked_) {
        trackedIndex_.erase(tracked.constraint.get(), tracked.constraint->engineSlot());
    }
}

// Notices ------------------------------------------------------------------------------------

void ConstraintEngine::constraintChanged(const std::shared_ptr<LayoutConstraint>& constraint) {
    dirty_ = true;
    if (!rebuild_) {
        pendingConstraints_.push_back(constraint);
    }
}

void ConstraintEngine::viewChanged(View& view) {
    dirty_ = true;
    markDirty(&view);
    // A view that stops keeping its frame takes the solved one at its superview's next layout.
    if (auto found = items_.find(&view);
        found != items_.end() && !view.translatesAutoresizingMaskIntoConstraints()) {
        markFrameStale(found->second);
    }
}

void ConstraintEngine::frameChanged(View& view) {
    if (writingFrames_) {
        return;
    }
    if (auto found = items_.find(&view); found != items_.end()) {
        markFrameStale(found->second);
    }
}

void ConstraintEngine::markFrameStale(Item& item) {
    if (!item.view || !item.parent || item.frameStale) {
        return;
    }
    // A superview that has not placed its subviews yet sets all of their frames.
    auto parent = items_.find(item.parent);
    if (parent != items_.end() && parent->second.placed) {
        item.frameStale = true;
        staleFrames_[item.parent].push_back(item.object);
    }
}

void ConstraintEngine::subtreeMoved(View& view) {
    // Its constraints are looked at again, and the view is solved relative to its new superview
    // or leaves the solver.
    dirty_ = true;
    if (!rebuild_) {
        collectConstraints(view);
        movedViews_.push_back(std::static_pointer_cast<View>(view.shared_from_this()));
    }
}

void ConstraintEngine::collectConstraints(View& subtree) {
    forEachView(subtree, [&](View& view) {
        for (const auto& constraint : view.constraints()) {
            constraintChanged(constraint);
        }
    });
}

void ConstraintEngine::markDirty(Object* object) {
    auto found = items_.find(object);
    if (found != items_.end() && !found->second.inputsDirty) {
        found->second.inputsDirty = true;
        dirtyItems_.push_back(object);
    }
}

bool ConstraintEngine::belongs(const LayoutConstraint& constraint) const {
    auto view = constraint.installedOn();
    // A fitting solve takes what its walk found; the tree's engine what is installed in it.
    return view && (fitting_ || view->rootView() == root_);
}

// Items --------------------------------------------------------------------------------------

Object* ConstraintEngine::parentOf(const Item& item) const {
    if (item.view) {
        return item.view == root_ ? nullptr : item.view->superview().get();
    }
    return item.guide ? item.guide->owningView().get() : nullptr;
}

ConstraintEngine::Item& ConstraintEngine::acquire(Object* object) {
    // A new item holds its parent, which may be new too: up the tree until a known one.
    Item* first = nullptr;
    for (Object* current = object; current;) {
        auto [found, isNew] = items_.try_emplace(current);
        Item& item = found->second;
        ++item.references;
        if (!first) {
            first = &item;
        }
        if (!isNew) {
            break;
        }
        item.object = current;
        item.view = dynamic_cast<View*>(current);
        item.guide = item.view ? nullptr : dynamic_cast<LayoutGuide*>(current);
        item.parent = parentOf(item);
        if (item.guide) {
            guides_.insert(current);
        }
        markDirty(current);
        current = item.parent;
    }
    return *first;
}

void ConstraintEngine::release(Object* object) {
    while (object) {
        auto found = items_.find(object);
        if (found == items_.end() || --found->second.references > 0) {
            return;
        }
        Item& item = found->second;
        removeInputs(item);
        measuredItems_.erase(object);
        guides_.erase(object);
        staleFrames_.erase(object);
        Object* parent = item.parent;
        items_.erase(found);
        object = parent;
    }
}

// Constraints --------------------------------------------------------------------------------

void ConstraintEngine::appendTerms(std::vector<solver::Term>& terms, const Item& item,
                                   LayoutAttribute attribute, double factor, double& offset) {
    const Variables& v = item.variables;
    offset = 0;
    auto add = [&](const solver::Variable& variable, double coefficient) {
        terms.push_back(solver::Term{variable, factor * coefficient});
    };
    switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
        add(v.x, 1);
        break;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
        add(v.x, 1);
        add(v.width, 1);
        break;
    case LayoutAttribute::top:
        add(v.y, 1);
        break;
    case LayoutAttribute::bottom:
        add(v.y, 1);
        add(v.height, 1);
        break;
    case LayoutAttribute::width:
        add(v.width, 1);
        break;
    case LayoutAttribute::height:
        add(v.height, 1);
        break;
    case LayoutAttribute::centerX:
        add(v.x, 1);
        add(v.width, 0.5);
        break;
    case LayoutAttribute::centerY:
        add(v.y, 1);
        add(v.height, 0.5);
        break;
    case LayoutAttribute::firstBaseline:
    case LayoutAttribute::lastBaseline:
        if (item.view) {
            offset = attribute == LayoutAttribute::firstBaseline ? item.view->firstBaselineOffset()
                                                                 : item.view->lastBaselineOffset();
        }
        add(v.y, 1);
        break;
    case LayoutAttribute::notAnAttribute:
        break;
    }
}

solver::Constraint ConstraintEngine::solvedConstraint(const LayoutConstraint& constraint,
                                                      const Item& first, const Item* second,
                                                      double& constant) {
    // first - (multiplier * second + constant), its terms written into one vector of the size
    // they need: the solver keeps it for the constraint's life.
    std::vector<solver::Term> terms;
    terms.reserve(termCount(constraint.firstAttribute()) +
                  (second ? termCount(constraint.secondAttribute()) : 0));
    double firstOffset = 0;
    double secondOffset = 0;
    appendTerms(terms, first, constraint.firstAttribute(), 1, firstOffset);
    const bool hasSecond = second != nullptr;
    const double m = constraint.multiplier();
    if (hasSecond) {
        appendTerms(terms, *second, constraint.secondAttribute(), -m, secondOffset);
    }
    constant = constraint.constant() + (hasSecond ? m * secondOffset : 0) - firstOffset;
    return solver::Constraint(solver::Expression(std::move(terms), -constant),
                              relationOf(constraint.relation()),
                              solver::Strength{constraint.priority()});
}

ConstraintEngine::Tracked* ConstraintEngine::findTracked(const LayoutConstraint* constraint) {
    std::uint32_t index = trackedIndex_.find(constraint, constraint->engineSlot());
    return index == layout::detail::HandleIndex::none ? nullptr : &tracked_[index];
}

void ConstraintEngine::untrack(const LayoutConstraint* constraint) {
    std::uint32_t index = trackedIndex_.find(constraint, constraint->engineSlot());
    if (index == layout::detail::HandleIndex::none) {
        return;
    }
    Tracked tracked = std::move(tracked_[index]);
    trackedIndex_.erase(constraint, constraint->engineSlot());
    if (index + 1 != tracked_.size()) {
        tracked_[index] = std::move(tracked_.back());
        const LayoutConstraint* moved = tracked_[index].constraint.get();
        trackedIndex_.move(moved, moved->engineSlot(), index);
    }
    tracked_.pop_back();
    baselineConstraints_.erase(constraint);
    if (tracked.inSolver && !tracked.broken) {
        solver_.removeConstraint(tracked.solved);
    }
    // Released by object: the second may be the first's record, gone with it.
    Object* first = tracked.first->object;
    Object* second = tracked.second ? tracked.second->object : nullptr;
    release(first);
    release(second);
}

void ConstraintEngine::refreshConstraint(const std::shared_ptr<LayoutConstraint>& constraint,
                                         std::vector<ToSolve>& toSolve) {
    if (!constraint->isActive() || !belongs(*constraint) || !constraint->firstItem()) {
        untrack(constraint.get());
        return;
    }
    Tracked* found = findTracked(constraint.get());
    if (!found) {
        Item* first = &acquire(constraint->firstItem());
        Item* second = constraint->secondItem() ? &acquire(constraint->secondItem()) : nullptr;
        double constant = 0;
        solver::Constraint solved = solvedConstraint(*constraint, *first, second, constant);
        trackedIndex_.insert(constraint.get(), constraint->engineSlot(),
                             static_cast<std::uint32_t>(tracked_.size()));
        tracked_.push_back(Tracked{constraint, first, second, solved, constant,
                                   constraint->priority(), false, false});
        if (usesBaseline(constraint->firstAttribute()) ||
            usesBaseline(constraint->secondAttribute())) {
            baselineConstraints_.insert(constraint.get());
        }
        toSolve.push_back({constraint.get(), static_cast<std::uint32_t>(tracked_.size() - 1)});
        return;
    }
    Tracked& tracked = *found;
    double constant = 0;
    solver::Constraint solved =
        solvedConstraint(*constraint, *tracked.first, tracked.second, constant);
    if (tracked.constant == constant && tracked.priority == constraint->priority()) {
        return;
    }
    const bool held = tracked.inSolver && !tracked.broken;
    if (held && tracked.priority == constraint->priority()) {
        // Only the constant moved: the solver shifts it in place.
        const solver::Constraint before = tracked.solved;
        tracked.solved = solved;
        tracked.broken = !solver_.replaceConstraint(before, solved);
    } else {
        if (held) {
            solver_.removeConstraint(tracked.solved);
        }
        tracked.inSolver = false;
        tracked.broken = false;
        toSolve.push_back(
            {constraint.get(), static_cast<std::uint32_t>(&tracked - tracked_.data())});
    }
    tracked.solved = solved;
    tracked.constant = constant;
    tracked.priority = constraint->priority();
}

// Passes -------------------------------------------------------------------------------------

void ConstraintEngine::update(const View* applying) {
    dirty_ = false;
    if (rebuild_) {
        rebuild_ = false;
        acquire(root_); // held for the engine's life
        collectConstraints(*root_);
    }

    // Constraints that left go first, so that what they held is released before anything new
    // takes its place; those added or changed are solved after the inputs they stand on.
    std::vector<std::shared_ptr<LayoutConstraint>> pending;
    pending.swap(pendingConstraints_);
    for (const auto& constraint : pending) {
        if (!constraint->isActive() || !belongs(*constraint)) {
            untrack(constraint.get());
        }
    }
    // A view that moved within the tree is solved relative to its new superview.
    std::vector<std::weak_ptr<View>> moved;
    moved.swap(movedViews_);
    for (const auto& weak : moved) {
        auto view = weak.lock();
        auto found = view ? items_.find(view.get()) : items_.end();
        if (found == items_.end() || view->rootView() != root_) {
            continue;
        }
        Object* parent = parentOf(found->second);
        if (found->second.parent != parent) {
            Object* old = found->second.parent;
            if (parent) {
                acquire(parent);
            }
            found->second.parent = parent;
            // The inputs name the old superview's variables, and are given again only when
            // their numbers change, which a move to a holder of the same size does not do:
            // they go before the old superview's record can, so that the solver keeps no
            // variable whose record is gone.
            removeInputs(found->second);
            release(old);
            markDirty(view.get());
            found->second.frameStale = false; // listed with the old superview, if at all
            markFrameStale(found->second);
        }
    }
    std::vector<ToSolve> toSolve;
    for (const auto& constraint : pending) {
        refreshConstraint(constraint, toSolve);
    }
    // Baselines follow the views' heights, which the last pass may have changed.
    std::vector<const LayoutConstraint*> baselines(baselineConstraints_.begin(),
                                                   baselineConstraints_.end());
    for (const auto* constraint : baselines) {
        if (Tracked* found = findTracked(constraint)) {
            const auto held = found->constraint; // the entry may go while refreshing
            refreshConstraint(held, toSolve);
        }
    }

    for (const Object* object : measuredItems_) {
        markDirty(const_cast<Object*>(object));
    }
    for (const Object* object : guides_) {
        markDirty(const_cast<Object*>(object));
    }
    std::vector<Object*> dirty;
    dirty.swap(dirtyItems_);
    for (Object* object : dirty) {
        auto found = items_.find(object);
        if (found != items_.end() && found->second.inputsDirty) {
            updateInputs(found->second);
        }
    }

    for (const auto& [constraint, position] : toSolve) {
        // Records move as others leave: one that moved is found again through its constraint.
        Tracked* tracked =
            position < tracked_.size() && tracked_[position].constraint.get() == constraint
                ? &tracked_[position]
                : findTracked(constraint);
        if (tracked && !tracked->inSolver) {
            tracked->inSolver = true;
            tracked->broken = !solver_.addConstraint(tracked->solved);
        }
    }

    ++generation_;
    if (fitting_) {
        // A fitting solve only measures: the frames of the tree stay as they are.
        solver_.updateVariables();
        return;
    }
    // An item is looked at once all its variables have their new values.
    solver_.updateVariables([&](const solver::Variable& variable) {
        Item& item = *static_cast<Item*>(const_cast<void*>(variable.owner()));
        if (item.reported != generation_) {
            item.reported = generation_;
            changedItems_.push_back(&item);
        }
    });
    std::vector<Item*> changed;
    changed.swap(changedItems_);
    for (Item* item : changed) {
        reportChanged(*item, applying);
    }
}

void ConstraintEngine::reportChanged(Item& item, const View* applying) {
    // The frame of a view that keeps its own is not the solver's to set, and a guide's frame is
    // set when its view lays out.
    if (auto* guide = item.guide) {
        if (auto owningView = guide->owningView(); owningView && owningView.get() != applying) {
            owningView->setNeedsLayout();
        }
        return;
    }
    View* view = item.view;
    if (!view || view == root_ || view->translatesAutoresizingMaskIntoConstraints() ||
        !item.parent) {
        return;
    }
    auto* parent = static_cast<View*>(item.parent);
    const Variables& p = items_.at(parent).variables;
    const Variables& v = item.variables;
    const Rect bounds = parent->bounds();
    const Rect solved{
        {v.x.value() - p.x.value() + bounds.origin.x, v.y.value() - p.y.value() + bounds.origin.y},
        {v.width.value(), v.height.value()}};
    if (solved != view->frame()) {
        markFrameStale(item);
        if (parent != applying) {
            parent->setNeedsLayout();
        }
    }
}

void ConstraintEngine::apply(View& view) {
    if (dirty_) {
        update(&view);
    }
    // A view without subviews or guides (most of a large tree) has nothing to place.
    if (view.subviews().empty() && view.layoutGuides().empty()) {
        return;
    }
    auto own = items_.find(&view);
    if (own == items_.end()) {
        return;
    }
    Item& item = own->second;
    const Rect bounds = view.bounds();
    const double originX = item.variables.x.value() - bounds.origin.x;
    const double originY = item.variables.y.value() - bounds.origin.y;
    auto local = [&](const Variables& v) {
        return Rect{{v.x.value() - originX, v.y.value() - originY},
                    {v.width.value(), v.height.value()}};
    };
    auto place = [&](View& subview, const Item& placed) {
        if (!subview.translatesAutoresizingMaskIntoConstraints()) {
            subview.setFrame(local(placed.variables));
        }
    };
    // The subviews listed as stale, each still a subview here (one that left has no item here or
    // another superview's), no longer listed.
    std::vector<Item*> stale;
    if (auto listed = staleFrames_.find(&view); listed != staleFrames_.end()) {
        for (const Object* object : listed->second) {
            auto found = items_.find(object);
            if (found != items_.end() && found->second.view && found->second.parent == &view) {
                found->second.frameStale = false;
                stale.push_back(&found->second);
            }
        }
        staleFrames_.erase(listed);
    }
    writingFrames_ = true;
    if (!item.placed || item.placedX != originX || item.placedY != originY) {
        // Placed from elsewhere: every subview's frame moves.
        item.placed = true;
        item.placedX = originX;
        item.placedY = originY;
        const auto subviews = view.subviews();
        for (const auto& subview : subviews) {
            if (auto found = items_.find(subview.get()); found != items_.end()) {
                place(*subview, found->second);
            }
        }
    } else {
        for (Item* subviewItem : stale) {
            const auto subview = subviewItem->view->sharedAs<View>();
            place(*subview, *subviewItem);
        }
    }
    writingFrames_ = false;
    for (const auto& guide : view.layoutGuides()) {
        auto found = items_.find(guide.get());
        if (found != items_.end()) {
            guide->setSolvedFrame(local(found->second.variables));
        }
    }
}

bool ConstraintEngine::places(const View& view) const {
    return items_.contains(&view);
}

Size ConstraintEngine::solvedSize(const View& view) const {
    auto found = items_.find(&view);
    if (found == items_.end()) {
        return {};
    }
    const Variables& v = found->second.variables;
    return {v.width.value(), v.height.value()};
}

} // namespace sys::ui
