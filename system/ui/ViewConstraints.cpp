// The constraints a view installs, and those above a subtree that leaves its superview: each
// costs what it touches, not the number of constraints the views above hold.
#include "system/ui/LayoutEngine.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewWalk.hpp"

#include <algorithm>
#include <tuple>

namespace sys::ui {

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint || constraint->installedOn_ == this) {
        return;
    }
    if (View* old = constraint->installedOn_) {
        // One view installs a constraint at a time; a view being destroyed is told nothing.
        if (constraint->isActive()) {
            old->removeConstraint(constraint.get());
        } else {
            old->takeConstraint(*constraint);
        }
    }
    constraints_.push_back(constraint);
    constraint->setInstalledOn(this, static_cast<std::uint32_t>(constraints_.size() - 1));
    LayoutEngine::constraintAdded(*this, constraint);
}

void View::removeConstraint(const LayoutConstraint* constraint) {
    if (!constraint || constraint->installedOn_ != this) {
        return;
    }
    const std::shared_ptr<LayoutConstraint> removed = takeConstraint(*constraint);
    LayoutEngine::constraintRemoved(*this, removed);
}

std::shared_ptr<LayoutConstraint> View::takeConstraint(const LayoutConstraint& constraint) {
    std::shared_ptr<LayoutConstraint> removed = std::move(constraints_[constraint.installedSlot_]);
    removed->setInstalledOn(nullptr);
    // Closed once they are half the list, so that a removal costs a constant share of that.
    if (2 * ++constraintHoles_ > constraints_.size()) {
        closeConstraintHoles();
    }
    return removed;
}

void View::closeConstraintHoles() const {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < constraints_.size(); ++i) {
        if (constraints_[i]) {
            constraints_[i]->installedSlot_ = static_cast<std::uint32_t>(kept);
            if (kept != i) {
                constraints_[kept] = std::move(constraints_[i]);
            }
            ++kept;
        }
    }
    constraints_.resize(kept);
    constraintHoles_ = 0;
}

void View::leaveConstraintsAbove(View& parent) {
    LayoutEngine::treeWillChange(*this);
    // Constraints above that name a view (or a guide of a view) of the leaving subtree go, as on
    // the platform; they would otherwise outlive what they name. The views above are marked with
    // their distance from `parent`, and the lists of the constraints that name the subtree's
    // views and guides give those installed on a marked view.
    std::vector<View*> above;
    for (View* ancestor = &parent; ancestor; ancestor = ancestor->superview_.lock().get()) {
        above.push_back(ancestor);
    }
    const std::uint64_t firstMark = reserveWalkMarks(above.size());
    for (std::size_t i = 0; i < above.size(); ++i) {
        above[i]->walkMark_ = firstMark + i;
    }
    // By the view above that installs it, from `parent` up, and by its place in that view's list:
    // the order in which they are removed.
    std::vector<std::tuple<std::uint64_t, std::uint32_t, const LayoutConstraint*>> dropped;
    auto collect = [&](const NamingConstraints& naming, const Object* item) {
        naming.forEach(item, [&](const LayoutConstraint& constraint) {
            const std::uint64_t distance = constraint.installedOn_->walkMark_ - firstMark;
            if (distance < above.size()) {
                dropped.emplace_back(distance, constraint.installedSlot_, &constraint);
            }
        });
    };
    forEachView(*this, [&](View& view) {
        collect(view.namingConstraints_, &view);
        for (const auto& guide : view.layoutGuides()) {
            collect(guide->namingConstraints_, guide.get());
        }
    });
    // A constraint that names two items of the subtree is listed twice.
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (const auto& [distance, slot, constraint] : dropped) {
        above[distance]->removeConstraint(constraint);
    }
}

} // namespace sys::ui
