/*
 * Builds layout constraints as an expression compared with zero and turns them into text. The
 * comparison operators subtract the right side from the left and hand the difference to the
 * constructor, which checks the priority as it fills the new state. Nothing here alters a state
 * once built, so the with functions construct a new constraint with its own identity.
 */
#include "system/ui/layout/Constraint.hpp"

#include "system/runtime/Fatal.hpp"

#include <sstream>

namespace sys::ui::layout {

namespace {

Strength checked(Strength strength) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too;
    // 0 is refused and 1000 accepted.
    if (!(strength.priority > 0.0 && strength.priority <= Strength::requiredPriority)) {
        std::ostringstream message;
        message << "Layout constraint priority " << strength.priority
                << " is outside the range (0, 1000]";
        sys::fatal(message.str());
    }
    return strength;
}

} // namespace

Constraint::Constraint(Expression expression, Relation relation, Strength strength,
                       std::string description)
    : state_(new State{.expression = std::move(expression),
                       .strength = checked(strength),
                       .description = description.empty() ? nullptr
                                                          : std::make_unique<const std::string>(
                                                                std::move(description)),
                       .relation = relation}) {}

std::string Constraint::description() const {
    if (state_->description) {
        return *state_->description;
    }
    std::ostringstream out;
    out << state_->expression.description();
    switch (state_->relation) {
    case Relation::lessThanOrEqual:
        out << " <= 0";
        break;
    case Relation::equal:
        out << " == 0";
        break;
    case Relation::greaterThanOrEqual:
        out << " >= 0";
        break;
    }
    if (!state_->strength.isRequired()) {
        out << " (priority " << state_->strength.priority << ")";
    }
    return out.str();
}

Constraint Constraint::withStrength(Strength strength) const {
    // Passes the stored text, not description(), whose generated form would freeze the old
    // priority into the new constraint.
    return Constraint(state_->expression, state_->relation, strength,
                      state_->description ? *state_->description : std::string());
}

Constraint Constraint::withDescription(std::string description) const {
    return Constraint(state_->expression, state_->relation, state_->strength,
                      std::move(description));
}

Constraint operator==(const Expression& left, const Expression& right) {
    // For example, left + 8 == other is kept as left + 8 - other == 0, at the default required
    // strength.
    return Constraint(left - right, Relation::equal);
}

Constraint operator<=(const Expression& left, const Expression& right) {
    return Constraint(left - right, Relation::lessThanOrEqual);
}

Constraint operator>=(const Expression& left, const Expression& right) {
    return Constraint(left - right, Relation::greaterThanOrEqual);
}

} // namespace sys::ui::layout
