// Stands for the platform's layout constraint: item1.attribute1 (=, ≤, ≥) multiplier ×
// item2.attribute2 + constant, at a priority, active or not. Activating one installs it on the
// closest common ancestor of its views.
#pragma once

#include "system/ui/LayoutAnchor.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/layout/HandleIndex.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class View;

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
    // The view that installs it, or null; a view that goes clears it on its constraints first.
    void setInstalledOn(View* view) { installedOn_ = view; }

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
};

} // namespace sys::ui
