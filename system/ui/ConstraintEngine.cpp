#include "system/ui/ConstraintEngine.hpp"

#include "system/ui/ConsoleLog.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewWalk.hpp"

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
    for (std::uint32_t i = 0; i < tracked_.size(); ++i) {
        if (tracked_[i].solved.sameAs(constraint)) {
            return constraint.withDescription(tracked_[i].constraint->description());
        }
    }
    return constraint;
}

ConstraintEngine::~ConstraintEngine() {
    // The constraints and views outlive the engine: their slots are left for the next one to
    // claim.
    for (std::uint32_t i = 0; i < tracked_.size(); ++i) {
        const LayoutConstraint* constraint = tracked_[i].constraint.get();
        trackedIndex_.erase(constraint, constraint->engineSlot());
    }
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        if (View* view = items_[i].view(); view && items_[i].ownsSlot) {
            viewIndex_.erase(view, view->engineSlot());
        }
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
    Item* item = find(view);
    if (!item) {
        return;
    }
    markDirty(*item);
    // A view that stops keeping its frame takes the solved one at its superview's next layout.
    if (!view.translatesAutoresizingMaskIntoConstraints()) {
        markFrameStale(*item);
    }
}

void ConstraintEngine::frameChanged(View& view) {
    if (Item* item = find(view)) {
        markFrameStale(*item);
    }
}

void ConstraintEngine::viewDestroyed(const View& view) {
    if (Item* item = find(view)) {
        item->gone = true;
    }
}

void ConstraintEngine::markFrameStale(Item& item) {
    if (!item.view() || !item.parent || item.frameStale) {
        return;
    }
    // A superview that has not placed its subviews yet sets all of their frames.
    if (item.parent->placed) {
        item.frameStale = true;
        staleFrames_[item.parent].push_back(&item);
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

void ConstraintEngine::markDirty(Item& item) {
    if (!item.inputsDirty) {
        item.inputsDirty = true;
        dirtyItems_.push_back(&item);
    }
}

bool ConstraintEngine::belongs(const LayoutConstraint& constraint) const {
    auto view = constraint.installedOn();
    // A fitting solve takes what its walk found; the tree's engine what is installed in it.
    return view && (fitting_ || view->rootView() == root_);
}

// Items --------------------------------------------------------------------------------------

View* ConstraintEngine::Item::view() const {
    return object && kind == Kind::view && !gone ? static_cast<View*>(object) : nullptr;
}

LayoutGuide* ConstraintEngine::Item::guide() const {
    return object && kind == Kind::guide ? static_cast<LayoutGuide*>(object) : nullptr;
}

ConstraintEngine::Item* ConstraintEngine::find(const View& view) {
    const std::uint32_t number = viewIndex_.find(&view, view.engineSlot());
    return number == layout::detail::HandleIndex::none ? nullptr : &items_[number];
}

ConstraintEngine::Item* ConstraintEngine::find(const Object* object) {
    if (const auto* view = dynamic_cast<const View*>(object)) {
        return find(*view);
    }
    auto found = guideItems_.find(object);
    return found == guideItems_.end() ? nullptr : found->second;
}

Object* ConstraintEngine::parentOf(const Item& item) const {
    if (View* view = item.view()) {
        return view == root_ ? nullptr : view->superview().get();
    }
    LayoutGuide* guide = item.guide();
    return guide ? guide->owningView().get() : nullptr;
}

ConstraintEngine::Item& ConstraintEngine::newItem(Object* object) {
    auto number = static_cast<std::uint32_t>(items_.size());
    Item* item = nullptr;
    if (freeItems_.empty()) {
        item = &items_.emplace_back();
    } else {
        number = freeItems_.back();
        freeItems_.pop_back();
        // A free record keeps the variables it had until it is reused: new ones start afresh.
        item = &items_[number];
        std::destroy_at(item);
        std::construct_at(item);
    }
    item->object = object;
    item->number = number;
    if (auto* view = dynamic_cast<View*>(object)) {
        item->kind = Kind::view;
        viewIndex_.insert(view, view->engineSlot(), number);
        item->ownsSlot = view->engineSlot().holder == this;
    } else {
        item->kind = dynamic_cast<LayoutGuide*>(object) ? Kind::guide : Kind::other;
        guideItems_.emplace(object, item);
    }
    markDirty(*item);
    return *item;
}

ConstraintEngine::Item& ConstraintEngine::acquire(Object* object) {
    // A new item holds its parent, which may be new too: up the tree until a known one.
    Item* first = nullptr;
    Item* child = nullptr;
    for (Object* current = object; current;) {
        Item* item = find(current);
        const bool isNew = item == nullptr;
        if (isNew) {
            item = &newItem(current);
        }
        ++item->references;
        if (child) {
            child->parent = item;
        }
        if (!first) {
            first = item;
        }
        if (!isNew) {
            break;
        }
        child = item;
        current = parentOf(*item);
    }
    return *first;
}

void ConstraintEngine::release(Item* item) {
    while (item && --item->references == 0) {
        Item* parent = item->parent;
        freeItem(*item);
        item = parent;
    }
}

void ConstraintEngine::freeItem(Item& item) {
    removeInputs(item);
    measuredItems_.erase(&item);
    staleFrames_.erase(&item);
    if (item.kind != Kind::view) {
        guideItems_.erase(item.object);
    } else if (!item.ownsSlot) {
        // Found through the index's table, by address alone: the view may be gone.
        layout::detail::HolderSlot notHeld;
        viewIndex_.erase(item.object, notHeld);
    } else if (!item.gone) {
        viewIndex_.erase(item.object, static_cast<View*>(item.object)->engineSlot());
    }
    item.object = nullptr;
    item.parent = nullptr;
    item.inputsDirty = false;
    item.frameStale = false;
    freeItems_.push_back(item.number);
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
        if (View* view = item.view()) {
            offset = attribute == LayoutAttribute::firstBaseline ? view->firstBaselineOffset()
                                                                 : view->lastBaselineOffset();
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
    // Each holds a reference of its own: the first's release leaves the second's record.
    release(&items_[tracked.first]);
    release(tracked.second == noItem ? nullptr : &items_[tracked.second]);
}

void ConstraintEngine::refreshConstraint(const std::shared_ptr<LayoutConstraint>& constraint,
                                         std::vector<ToSolve>* toSolve) {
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
        tracked_.emplace_back(Tracked{constraint, solved, first->number,
                                      second ? second->number : noItem, false, false});
        if (usesBaseline(constraint->firstAttribute()) ||
            usesBaseline(constraint->secondAttribute())) {
            baselineConstraints_.insert(constraint.get());
        }
        if (toSolve) {
            toSolve->push_back({constraint.get(), static_cast<std::uint32_t>(tracked_.size() - 1)});
        }
        return;
    }
    Tracked& tracked = *found;
    double constant = 0;
    solver::Constraint solved =
        solvedConstraint(*constraint, items_[tracked.first],
                         tracked.second == noItem ? nullptr : &items_[tracked.second], constant);
    const bool samePriority = tracked.solved.strength().priority == constraint->priority();
    if (-tracked.solved.expression().constant() == constant && samePriority) {
        return;
    }
    const bool held = tracked.inSolver && !tracked.broken;
    if (held && samePriority) {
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
        if (toSolve) {
            toSolve->push_back(
                {constraint.get(), trackedIndex_.find(constraint.get(), constraint->engineSlot())});
        }
    }
    tracked.solved = solved;
}

// Passes -------------------------------------------------------------------------------------

void ConstraintEngine::update(const View* applying) {
    dirty_ = false;
    std::vector<ToSolve> toSolve;
    const bool rebuilding = rebuild_;
    if (rebuilding) {
        // Nothing is tracked yet: every constraint of the tree is taken as the walk finds it,
        // and every record goes to the solver in that order, without a list of them.
        rebuild_ = false;
        acquire(root_); // held for the engine's life
        forEachView(*root_, [&](View& view) {
            const auto& constraints = view.constraints();
            for (std::size_t i = 0; i < constraints.size(); ++i) {
                prefetchAhead(constraints, i);
                refreshConstraint(constraints[i], nullptr);
            }
        });
    }

    // Constraints that left go first, so that what they held is released before anything new
    // takes its place; those added or changed are solved after the inputs they stand on.
    // Those that left are read once: the list keeps the others.
    std::vector<std::shared_ptr<LayoutConstraint>> pending;
    pending.swap(pendingConstraints_);
    std::erase_if(pending, [&](const std::shared_ptr<LayoutConstraint>& constraint) {
        if (constraint->isActive() && belongs(*constraint)) {
            return false;
        }
        untrack(constraint.get());
        return true;
    });
    // A view that moved within the tree is solved relative to its new superview.
    std::vector<std::weak_ptr<View>> moved;
    moved.swap(movedViews_);
    for (const auto& weak : moved) {
        auto view = weak.lock();
        Item* found = view ? find(*view) : nullptr;
        if (!found || view->rootView() != root_) {
            continue;
        }
        Object* parent = parentOf(*found);
        Item* old = found->parent;
        if ((old ? old->object : nullptr) != parent) {
            found->parent = parent ? &acquire(parent) : nullptr;
            // The inputs name the old superview's variables, and are given again only when
            // their numbers change, which a move to a holder of the same size does not do:
            // they go before the old superview's record can, so that the solver keeps no
            // variable whose record is gone.
            removeInputs(*found);
            release(old);
            markDirty(*found);
            found->frameStale = false; // listed with the old superview, if at all
            markFrameStale(*found);
        }
    }
    for (const auto& constraint : pending) {
        refreshConstraint(constraint, &toSolve);
    }
    // Baselines follow the views' heights, which the last pass may have changed.
    std::vector<const LayoutConstraint*> baselines(baselineConstraints_.begin(),
                                                   baselineConstraints_.end());
    for (const auto* constraint : baselines) {
        if (Tracked* found = findTracked(constraint)) {
            const auto held = found->constraint; // the entry may go while refreshing
            refreshConstraint(held, &toSolve);
        }
    }

    for (Item* item : measuredItems_) {
        markDirty(*item);
    }
    for (const auto& [object, item] : guideItems_) {
        markDirty(*item);
    }
    {
        // Let go before the solver takes the constraints: after a rebuild it lists every item.
        std::vector<Item*> dirty;
        dirty.swap(dirtyItems_);
        for (Item* item : dirty) {
            // A record freed since is no longer dirty; one reused since was marked again.
            if (item->inputsDirty) {
                updateInputs(*item);
            }
        }
    }

    const auto solve = [&](Tracked& tracked) {
        if (!tracked.inSolver) {
            tracked.inSolver = true;
            tracked.broken = !solver_.addConstraint(tracked.solved);
        }
    };
    for (std::uint32_t i = 0; rebuilding && i < tracked_.size(); ++i) {
        solve(tracked_[i]);
    }
    for (const auto& [constraint, position] : toSolve) {
        // Records move as others leave: one that moved is found again through its constraint.
        Tracked* tracked =
            position < tracked_.size() && tracked_[position].constraint.get() == constraint
                ? &tracked_[position]
                : findTracked(constraint);
        if (tracked) {
            solve(*tracked);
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
    for (std::size_t i = 0; i < changed.size(); ++i) {
        prefetchAhead(changed, i);
        reportChanged(*changed[i], applying);
    }
}

void ConstraintEngine::prefetchAhead(const std::vector<Item*>& items, std::size_t at) {
    // Two steps: the records far ahead, then what the records a little ahead name, which have
    // arrived by then.
    if (at + prefetchFar < items.size()) {
        __builtin_prefetch(items[at + prefetchFar]);
    }
    if (at + prefetchNear < items.size()) {
        const Item& item = *items[at + prefetchNear];
        if (item.kind == Kind::view && item.object) {
            const auto* view = static_cast<const View*>(item.object);
            __builtin_prefetch(&view->bounds_);
            __builtin_prefetch(&view->translatesMask_);
        }
        const Variables& v = item.variables;
        for (const solver::Variable* variable : {&v.x, &v.y, &v.width, &v.height}) {
            __builtin_prefetch(variable->id());
        }
    }
}

void ConstraintEngine::prefetchAhead(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints, std::size_t at) {
    // The same two steps over a view's constraints: the constraints far ahead (the two lines
    // that hold what the engine reads; the links of the items' lists come after it), then the
    // start of the items those name a little ahead.
    if (at + prefetchFar < constraints.size()) {
        const auto* constraint = reinterpret_cast<const char*>(constraints[at + prefetchFar].get());
        __builtin_prefetch(constraint);
        __builtin_prefetch(constraint + 64);
    }
    if (at + prefetchNear < constraints.size()) {
        const LayoutConstraint& constraint = *constraints[at + prefetchNear];
        __builtin_prefetch(constraint.firstItem());
        if (const Object* second = constraint.secondItem()) {
            __builtin_prefetch(second);
        }
    }
}

void ConstraintEngine::reportChanged(Item& item, const View* applying) {
    // The frame of a view that keeps its own is not the solver's to set, and a guide's frame is
    // set when its view lays out.
    if (auto* guide = item.guide()) {
        if (auto owningView = guide->owningView(); owningView && owningView.get() != applying) {
            owningView->setNeedsLayout();
        }
        return;
    }
    View* view = item.view();
    if (!view || view == root_ || view->translatesAutoresizingMaskIntoConstraints() ||
        !item.parent || !item.parent->view()) {
        return;
    }
    View* parent = item.parent->view();
    const Variables& p = item.parent->variables;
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
    Item* own = find(view);
    if (!own) {
        return;
    }
    Item& item = *own;
    const Rect bounds = view.bounds();
    const double originX = item.variables.x.value() - bounds.origin.x;
    const double originY = item.variables.y.value() - bounds.origin.y;
    auto local = [&](const Variables& v) {
        return Rect{{v.x.value() - originX, v.y.value() - originY},
                    {v.width.value(), v.height.value()}};
    };
    // The engine sets these frames itself: it is not told of them.
    auto place = [&](View& subview, const Item& placed) {
        if (!subview.translatesAutoresizingMaskIntoConstraints()) {
            subview.placeFrame(local(placed.variables));
        }
    };
    // The subviews listed as stale, no longer listed once they are still subviews here (one
    // that left has no item here or another superview's).
    std::vector<Item*> stale;
    if (auto listed = staleFrames_.find(own); listed != staleFrames_.end()) {
        stale = std::move(listed->second);
        staleFrames_.erase(listed);
    }
    auto stillHere = [&](Item& subviewItem) {
        if (!subviewItem.view() || subviewItem.parent != own) {
            return false;
        }
        subviewItem.frameStale = false;
        return true;
    };
    if (!item.placed || item.placedX != originX || item.placedY != originY) {
        // Placed from elsewhere: every subview's frame moves.
        item.placed = true;
        item.placedX = originX;
        item.placedY = originY;
        for (Item* subviewItem : stale) {
            stillHere(*subviewItem);
        }
        for (const auto& subview : view.subviews()) {
            if (Item* found = find(*subview)) {
                place(*subview, *found);
            }
        }
    } else {
        for (std::size_t i = 0; i < stale.size(); ++i) {
            prefetchAhead(stale, i);
            if (stillHere(*stale[i])) {
                place(*stale[i]->view(), *stale[i]);
            }
        }
    }
    for (const auto& guide : view.layoutGuides()) {
        if (auto found = guideItems_.find(guide.get()); found != guideItems_.end()) {
            guide->setSolvedFrame(local(found->second->variables));
        }
    }
}

bool ConstraintEngine::places(const View& view) {
    return find(view) != nullptr;
}

Size ConstraintEngine::solvedSize(const View& view) {
    const Item* found = find(view);
    if (!found) {
        return {};
    }
    const Variables& v = found->variables;
    return {v.width.value(), v.height.value()};
}

} // namespace sys::ui
