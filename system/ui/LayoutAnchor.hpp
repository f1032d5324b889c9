// Stands for the platform's layout anchors: an edge, centre, size or baseline of a view or
// layout guide, from which constraints are made.
#pragma once

#include <cstdint>
#include <memory>

namespace sys::ui {

// Declared only, because `LayoutConstraint.hpp` includes this header; the body of `make()` lives
// in `LayoutConstraint.cpp`, where the full type is known.
class LayoutConstraint;
class Object;

// `notAnAttribute` fills the second place of a constraint that has no second item, such as a fixed
// width.
enum class LayoutAttribute : std::uint8_t {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    firstBaseline,
    lastBaseline,
};

enum class LayoutRelation : std::int8_t { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

// An attribute of one item (a view or a layout guide), not owned.
class LayoutAnchor {
public:
    // `make()` copies the raw item pointer into the constraint, so neither an anchor nor a
    // constraint keeps its item alive.
    LayoutAnchor(Object* item, LayoutAttribute attribute)
        : item_(item)
        , attribute_(attribute) {}

    Object* item() const { return item_; }
    LayoutAttribute attribute() const { return attribute_; }

protected:
    // A null `other` gives a constraint without a second item. It is protected so that callers go
    // through the typed subclasses, which decide what may be paired with what.
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchor* other,
                                           double multiplier, double constant) const;

private:
    Object* item_;
    LayoutAttribute attribute_;
};

// Horizontal positions relate only to horizontal positions, vertical to vertical.
template <class Self>
class PositionAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    // Reads as this == other + constant: with the other edge at 100 and a constant of -8, this
    // edge is held at 92.
    std::shared_ptr<LayoutConstraint> constraint(const Self& other, double constant = 0) const {
        return make(LayoutRelation::equal, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqual(const Self& other,
                                                                   double constant = 0) const {
        return make(LayoutRelation::greaterThanOrEqual, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqual(const Self& other,
                                                                double constant = 0) const {
        return make(LayoutRelation::lessThanOrEqual, &other, 1, constant);
    }
};

// Passing itself as `Self` makes the inherited methods take only an `XAxisAnchor`, so relating a
// leading edge to a top edge fails to compile.
class XAxisAnchor : public PositionAnchor<XAxisAnchor> {
public:
    using PositionAnchor::PositionAnchor;
};

class YAxisAnchor : public PositionAnchor<YAxisAnchor> {
public:
    using PositionAnchor::PositionAnchor;
};

// Sizes, unlike positions, can be fixed numbers or multiples of another size, hence the extra
// overloads and no `PositionAnchor` base.
class DimensionAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    // With no other item the multiplier has nothing to scale, so 0 is passed and the constant
    // alone is the size.
    std::shared_ptr<LayoutConstraint> constraint(double constant) const {
        return make(LayoutRelation::equal, nullptr, 0, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqual(double constant) const {
        return make(LayoutRelation::greaterThanOrEqual, nullptr, 0, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqual(double constant) const {
        return make(LayoutRelation::lessThanOrEqual, nullptr, 0, constant);
    }
    // Multiplies before adding: for another width of 200, a multiplier of 0.5 and a constant of 10
    // ask for 110.
    std::shared_ptr<LayoutConstraint> constraint(const DimensionAnchor& other,
                                                 double multiplier = 1, double constant = 0) const {
        return make(LayoutRelation::equal, &other, multiplier, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqual(const DimensionAnchor& other,
                                                                   double multiplier = 1,
                                                                   double constant = 0) const {
        return make(LayoutRelation::greaterThanOrEqual, &other, multiplier, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqual(const DimensionAnchor& other,
                                                                double multiplier = 1,
                                                                double constant = 0) const {
        return make(LayoutRelation::lessThanOrEqual, &other, multiplier, constant);
    }
};

} // namespace sys::ui
