/*
 * Makes constraints from anchors, switches them on and off, and keeps the lists through which a
 * view or guide finds the installed constraints that name it. Activating resolves both items to
 * views, picks their nearest common ancestor and adds the constraint there; `setInstalledOn()`
 * records that view and threads the constraint into its items' lists. Changes to an active
 * constraint are passed on through the installing view, while an inactive one just stores them.
 */
#include "system/ui/LayoutConstraint.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/ui/LayoutEngine.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/View.hpp"

#include <cmath>
#include <sstream>

namespace sys::ui {
namespace {

// A guide counts as its owning view, since only views can install constraints. Null for a guide
// without a view and for other objects.
View* viewOf(Object* item) {
    if (auto* view = dynamic_cast<View*>(item)) {
        return view;
    }
    if (auto* guide = dynamic_cast<LayoutGuide*>(item)) {
        return guide->owningView().get();
    }
    return nullptr;
}

// The switch has no default, so compilers can warn when a new attribute is not handled; "?" is
// left for values outside the enum.
const char* attributeName(LayoutAttribute attribute) {
    switch (attribute) {
    case LayoutAttribute::left:
        return "left";
    case LayoutAttribute::right:
        return "right";
    case LayoutAttribute::top:
        return "top";
    case LayoutAttribute::bottom:
        return "bottom";
    case LayoutAttribute::leading:
        return "leading";
    case LayoutAttribute::trailing:
        return "trailing";
    case LayoutAttribute::width:
        return "width";
    case LayoutAttribute::height:
        return "height";
    case LayoutAttribute::centerX:
        return "centerX";
    case LayoutAttribute::centerY:
        return "centerY";
    case LayoutAttribute::firstBaseline:
        return "firstBaseline";
    case LayoutAttribute::lastBaseline:
        return "lastBaseline";
    case LayoutAttribute::notAnAttribute:
        return "notAnAttribute";
    }
    return "?";
}

// A guide is named after its owner, as in "card.safeArea", or "?.guide" when it has none. The
// recursion is one level deep because an owner is always a view. Views without an identifier are
// told apart by address.
std::string itemName(Object* item) {
    if (auto* view = dynamic_cast<View*>(item); view && !view->accessibilityIdentifier().empty()) {
        return view->accessibilityIdentifier();
    }
    if (auto* guide = dynamic_cast<LayoutGuide*>(item)) {
        auto owner = guide->owningView();
        const std::string ownerName = owner ? itemName(owner.get()) : "?";
        switch (guide->kind()) {
        case LayoutGuide::Kind::safeArea:
            return ownerName + ".safeArea";
        case LayoutGuide::Kind::margins:
            return ownerName + ".margins";
        case LayoutGuide::Kind::custom:
            return ownerName + ".guide";
        }
    }
    std::ostringstream text;
    text << "View@" << static_cast<const void*>(item);
    return text.str();
}

} // namespace

NamingConstraints* LayoutConstraint::namingListOf(Object* item) {
    if (auto* view = dynamic_cast<View*>(item)) {
        return &view->namingConstraints_;
    }
    if (auto* guide = dynamic_cast<LayoutGuide*>(item)) {
        return &guide->namingConstraints_;
    }
    return nullptr;
}

// Each link is emptied, not just the head: a constraint that outlives the item then finds
// `previous` null in `unlink()` and does not write into a list that is gone.
void NamingConstraints::release(const Object* item) {
    for (LayoutConstraint* constraint = first_; constraint;) {
        LayoutConstraint::NamingLink& link = constraint->linkFor(item);
        // Read before the link is cleared, or the walk would stop after one constraint.
        constraint = link.next;
        link = {};
    }
    first_ = nullptr;
}

void LayoutConstraint::setInstalledOn(View* view, std::uint32_t slot) {
    if (installedOn_) {
        // The old links go before new ones are made, so moving from one view to another cannot
        // leave the constraint in a list twice. Links never used are skipped by `unlink()`.
        unlink(firstItem_, namingLinks_[0]);
        unlink(secondItem_, namingLinks_[1]);
    }
    installedOn_ = view;
    installedSlot_ = slot;
    if (!view) {
        return;
    }
    if (firstItem_ != view) {
        link(firstItem_, namingLinks_[0]);
    }
    // An item named twice is listed once, through the first link.
    if (secondItem_ && secondItem_ != view && secondItem_ != firstItem_) {
        // `linkFor()` gives the first link when both items are the same, so an entry through the
        // second could not be followed.
        link(secondItem_, namingLinks_[1]);
    }
}

// Puts the constraint at the front of the list, in constant time. For an item that has no list the
// link stays empty.
void LayoutConstraint::link(Object* item, NamingLink& link) {
    NamingConstraints* list = namingListOf(item);
    if (!list) {
        return;
    }
    link.next = list->first_;
    link.previous = &list->first_;
    if (list->first_) {
        // The former head was pointed at by `first_`; from now on it is pointed at by this link's
        // `next`.
        list->first_->linkFor(item).previous = &link.next;
    }
    list->first_ = this;
}

// `previous` is the address of the pointer that leads here, so the head of the list needs no
// special case.
void LayoutConstraint::unlink(const Object* item, NamingLink& link) {
    if (!link.previous) {
        return; // in no list, or its item went first
    }
    *link.previous = link.next;
    if (link.next) {
        // The neighbour may name the item as its first or its second, so its own link has to be
        // looked up.
        link.next->linkFor(item).previous = link.previous;
    }
    link = {};
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(LayoutRelation relation,
                                                     const LayoutAnchor* other, double multiplier,
                                                     double constant) const {
    // Qualified because the plain name would find this member function instead of the free one.
    return sys::ui::make<LayoutConstraint>(
        item_, attribute_, relation, other ? other->item_ : nullptr,
        other ? other->attribute_ : LayoutAttribute::notAnAttribute, multiplier, constant);
}

// A new constraint is inactive and required; it affects no layout until it is activated.
LayoutConstraint::LayoutConstraint(Object* firstItem, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, Object* secondItem,
                                   LayoutAttribute secondAttribute, double multiplier,
                                   double constant)
    : firstItem_(firstItem)
    , secondItem_(secondItem)
    , multiplier_(multiplier)
    , constant_(constant)
    , firstAttribute_(firstAttribute)
    , secondAttribute_(secondAttribute)
    , relation_(relation) {}

bool LayoutConstraint::isActive() const {
    // A view being destroyed (its class's destructor running) no longer installs anything.
    return installedOn_ && !installedOn_->weak_from_this().expired();
}

// Null exactly when `isActive()` is false. Callers hold the result, which keeps the view alive
// while they change it.
std::shared_ptr<View> LayoutConstraint::installedOn() const {
    return installedOn_ ? std::static_pointer_cast<View>(installedOn_->weak_from_this().lock())
                        : nullptr;
}

void LayoutConstraint::setConstant(double constant) {
    // An unchanged value asks for no new layout.
    if (constant == constant_) {
        return;
    }
    constant_ = constant;
    if (auto view = installedOn()) {
        LayoutEngine::constantChanged(*view, *this);
    }
}

void LayoutConstraint::setPriority(float priority) {
    if (priority < 1 || priority > LayoutPriority::required) {
        sys::fatal("Invalid layout priority " + std::to_string(priority) +
                   "; it must be greater than 0 and at most 1000");
    }
    // Only crossing the line at 1000 matters: an active constraint may go from 750 to 250, but not
    // from 1000 to 750.
    const bool wasRequired = priority_ >= LayoutPriority::required;
    const bool isRequired = priority >= LayoutPriority::required;
    if (isActive() && wasRequired != isRequired) {
        sys::fatal("Mutating a priority from required to not on an installed constraint (or "
                   "vice-versa) is not supported. You passed priority " +
                   std::to_string(priority) + " and the existing priority was " +
                   std::to_string(priority_) + ".");
    }
    priority_ = priority;
    if (auto view = installedOn()) {
        // The constraint is taken out and added again after the new priority is stored, so
        // whatever reads it on the way in sees the new value.
        view->removeConstraint(this);
        view->addConstraint(sharedAs<LayoutConstraint>());
    }
}

void LayoutConstraint::setActive(bool active) {
    if (active == isActive()) {
        return;
    }
    if (!active) {
        if (auto view = installedOn()) {
            view->removeConstraint(this);
        }
        return;
    }
    View* first = viewOf(firstItem_);
    View* second = secondItem_ ? viewOf(secondItem_) : nullptr;
    View* common = nullptr;
    // A constraint with one item goes on that item's own view. `common` stays null when a guide
    // has no view or the two views share no ancestor.
    if (first && !secondItem_) {
        common = first;
    } else if (first && second) {
        common = View::nearestCommonAncestor(first, second);
    }
    if (!common) {
        sys::fatal("Unable to activate constraint " + description() +
                   " because it has no common ancestor. Does the constraint or its anchors "
                   "reference items in different view hierarchies? That's illegal.");
    }
    common->addConstraint(sharedAs<LayoutConstraint>());
}

// Works in order, one at a time, and passes over those already active. The entries must not be
// null.
void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        constraint->setActive(true);
    }
}

void LayoutConstraint::deactivate(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        constraint->setActive(false);
    }
}

std::string LayoutConstraint::description() const {
    std::ostringstream text;
    text << itemName(firstItem_) << "." << attributeName(firstAttribute_) << " "
         << (relation_ == LayoutRelation::equal
                 ? "=="
                 : (relation_ == LayoutRelation::lessThanOrEqual ? "<=" : ">="));
    bool any = false;
    if (secondItem_) {
        text << " ";
        if (multiplier_ != 1) {
            text << multiplier_ << " * ";
        }
        text << itemName(secondItem_) << "." << attributeName(secondAttribute_);
        any = true;
    }
    // A zero constant is left out after a second item but printed when it is the only term, as in
    // "a.width == 0". After a second item the sign is written apart, so -8 becomes " - 8".
    if (constant_ != 0 || !any) {
        text << (any ? (constant_ < 0 ? " - " : " + ") : " ")
             << (any ? std::abs(constant_) : constant_);
    }
    if (priority_ < LayoutPriority::required) {
        text << " @" << priority_;
    }
    return text.str();
}

} // namespace sys::ui
