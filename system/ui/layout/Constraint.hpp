// A linear constraint of the layout solver: an expression compared with zero, at a strength.
#pragma once

#include "system/ui/layout/CountedState.hpp"
#include "system/ui/layout/Expression.hpp"
#include "system/ui/layout/Strength.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace sys::ui::layout {

enum class Relation { lessThanOrEqual, equal, greaterThanOrEqual };

/// `expression relation 0` at `strength`. A constraint is a handle: copies are the same
/// constraint, which a solver holds at most once; every constructed constraint is a new one.
/// The comparison operators below build required constraints (`left + 8 == other`).
class Constraint {
public:
    /// Stops the program when the priority is outside (0, 1000], as the platform does.
    Constraint(Expression expression, Relation relation, Strength strength = Strength::required(),
               std::string description = {});

    const Expression& expression() const { return state_->expression; }
    Relation relation() const { return state_->relation; }
    Strength strength() const { return state_->strength; }

    /// The text given at construction, or "left + 8 - other == 0 (priority 750)".
    std::string description() const;

    /// A new constraint like this one with another strength or description.
    Constraint withStrength(Strength strength) const;
    Constraint withDescription(std::string description) const;

    bool sameAs(const Constraint& other) const { return state_ == other.state_; }
    const void* id() const { return state_.get(); }
    /// A solver's record of where it keeps the constraint.
    detail::HolderSlot& holderSlot() const { return state_->holder; }

private:
    // Most constraints (the views') have no description: one costs a pointer until it has.
    // The count of handles and the relation take the room the holder's slot leaves at its end.
    struct State {
        Expression expression;
        Strength strength;
        std::unique_ptr<const std::string> description;
        [[no_unique_address]] mutable detail::HolderSlot holder{};
        mutable std::atomic<std::uint32_t> references{1};
        Relation relation;
    };
    static_assert(sizeof(State) == 72);
    detail::CountedState<const State> state_;
};

Constraint operator==(const Expression& left, const Expression& right);
Constraint operator<=(const Expression& left, const Expression& right);
Constraint operator>=(const Expression& left, const Expression& right);

} // namespace sys::ui::layout
