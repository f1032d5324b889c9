// Stands for the platform's layout constraint: item1.attribute1 (=, ≤, ≥) multiplier ×
// item2.attribute2 + constant, at a priority, active or not. Activating one installs it on the
// closest common ancestor of its views.
#pragma once

#include "system/ui/LayoutAnchor.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/layout/HandleIndex.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class LayoutConstraint;
class View;

// The installed constraints that name one item (a view or a guide), linked through the
// constraints themselves: a subtree leaving its superview finds those above it that name its
// views and guides without reading every constraint above. A constraint installed on a view is
// not listed for that view itself, which it can never be above.
class NamingConstraints {
public:
    NamingConstraints() = default;
    NamingConstraints(const NamingConstraints&) = delete;
    NamingConstraints& operator=(const NamingConstraints&) = delete;

    // Applies `visit` to each constraint of the list of `item`, the owner of the list.
    template <class Visit>
    void forEach(const Object* item, const Visit& visit) const;
    // Before `item`, the owner of the list, goes: its constraints are listed nowhere any more.
    void release(const Object* item);

private:
    friend class LayoutConstraint;
    LayoutConstraint* first_ = nullptr;
};

namespace LayoutPriority {
inline constexpr float required = 1000;
inline constexpr float defaultHigh = 750;
inline constexpr float defaultLow = 250;
inline constexpr float fittingSizeLevel = 50;
} // namespace LayoutPriority

class LayoutConstraint : public Object {
public:
    LayoutConstraint(Object* firstItem, LayoutAttribute firstAttribute, LayoutRelation relation,
                     Object* secondItem, LayoutAttribute secondAttribute, double multiplier,
                     double constant);

    Object* firstItem() const { return firstItem_; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    Object* secondItem() const { return secondItem_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    float priority() const { return priority_; }
    // A priority between 1 and 1000; an active constraint cannot move between required and
    // optional (a programming error, as on the platform).
    void setPriority(float priority);
    bool isActive() const;
    void setActive(bool active);
    const std::string& identifier() const {
        static const std::string none;
        return identifier_ ? *identifier_ : none;
    }
    void setIdentifier(std::string identifier) {
        identifier_ = identifier.empty()
                          ? nullptr
                          : std::make_unique<const std::string>(std::move(identifier));
    }

    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // The view the constraint is installed on while active.
    std::shared_ptr<View> installedOn() const;
    // "<first>.top == <second>.bottom + 8 @750" with the items' accessibility identifiers.
    std::string description() const;

    // Where the engine of the constraint's tree keeps its record of it.
    layout::detail::HolderSlot& engineSlot() const { return engineSlot_; }

private:
    friend class View;
    friend class NamingConstraints;
    // Where the constraint is in the list of one of its items: `previous` is the field that
    // points at it (the list's `first_` or the `next` of the constraint before it), null while
    // it is in no list.
    struct NamingLink {
        LayoutConstraint* next = nullptr;
        LayoutConstraint** previous = nullptr;
    };

    // The view that installs it, at `slot` of its list of constraints, or null; a view that goes
    // clears it on its constraints first. The items' lists of naming constraints follow.
    void setInstalledOn(View* view, std::uint32_t slot = 0);
    // The link of the list of `item`, one of the constraint's items.
    NamingLink& linkFor(const Object* item) {
        return item == firstItem_ ? namingLinks_[0] : namingLinks_[1];
    }
    // The list of the constraints naming `item`: a view's or a guide's; null for other items.
    static NamingConstraints* namingListOf(Object* item);
    void link(Object* item, NamingLink& link);
    static void unlink(const Object* item, NamingLink& link);

    Object* firstItem_;
    Object* secondItem_;
    double multiplier_;
    double constant_;
    View* installedOn_ = nullptr;
    // Most constraints have no identifier: one costs a pointer until it has.
    std::unique_ptr<const std::string> identifier_;
    mutable layout::detail::HolderSlot engineSlot_;
    float priority_ = LayoutPriority::required;
    LayoutAttribute firstAttribute_;
    LayoutAttribute secondAttribute_;
    LayoutRelation relation_;
    // Where it is in `installedOn_`'s list, which leaves a removed constraint's place empty.
    std::uint32_t installedSlot_ = 0;
    // After what the engine reads: the links of its first and second items' lists.
    NamingLink namingLinks_[2];
};

template <class Visit>
void NamingConstraints::forEach(const Object* item, const Visit& visit) const {
    for (LayoutConstraint* constraint = first_; constraint;) {
        LayoutConstraint* next = constraint->linkFor(item).next;
        visit(*constraint);
        constraint = next;
    }
}

} // namespace sys::ui
