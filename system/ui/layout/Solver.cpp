/*
 * Keeps a set of linear layout constraints solved while constraints come and go and edit variables
 * are dragged to new values. A constraint first registers its variables, then becomes a row with
 * fresh symbols, and the tableau takes that row and is optimized again; removal undoes these
 * steps. A change of the constant alone shifts the existing row instead. Results stay in the
 * tableau until updateVariables writes them to the variables' handles. Constraints and variables
 * sit in dense vectors whose positions are mirrored in the handles' slots and in a table by
 * symbol, so each move of a record has to update those mirrors.
 */
#include "system/ui/layout/Solver.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/ui/layout/ChunkedVector.hpp"
#include "system/ui/layout/HandleIndex.hpp"
#include "system/ui/layout/Tableau.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <unordered_map>

namespace sys::ui::layout {

using detail::noSymbol;
using detail::Row;
using detail::Symbol;
using detail::SymbolKind;

// The broken constraint ends the list and is then repeated as the one left out: with two
// conflicting constraints the list has three lines.
std::string Conflict::message() const {
    std::ostringstream out;
    out << "Unable to satisfy these required layout constraints together:\n";
    for (const auto& constraint : conflicting) {
        out << "    " << constraint.description() << "\n";
    }
    out << "    " << broken.description() << "\n";
    out << "Breaking the last one added:\n    " << broken.description();
    return out.str();
}

namespace {

// Marks a symbol in `useOfSymbol_` that stands for no variable: a slack, dummy or error, or a
// variable's symbol that was released.
constexpr std::uint32_t noUse = UINT32_MAX;

void writeToStandardError(const Conflict& conflict) {
    std::cerr << conflict.message() << std::endl;
}

} // namespace

// Keeps three mappings in step: `constraintIndex_` leads to each held constraint's position,
// `variableIndex_` to each variable's, and `useOfSymbol_` from a variable's symbol to the same
// position. Records are removed by moving the last one into the gap, so a position or pointer is
// good only until the next removal.
class Solver::Implementation {
public:
    Implementation() = default;
    // Both indexes are built with this object's address, and the handles' slots name it as their
    // holder. A copy at another address would not be found there.
    Implementation(const Implementation&) = delete;
    Implementation& operator=(const Implementation&) = delete;
    ~Implementation();

    bool addConstraint(const Constraint& constraint);
    bool removeConstraint(const Constraint& constraint);
    bool replaceConstraint(const Constraint& constraint, const Constraint& replacement);
    bool hasConstraint(const Constraint& constraint) const {
        return constraintIndex_.find(constraint.id(), constraint.holderSlot()) !=
               detail::HandleIndex::none;
    }

    void addEditVariable(const Variable& variable, Strength strength);
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const { return edits_.contains(variable.id()); }
    void suggestValue(const Variable& variable, double value);

    void updateVariables(const std::function<void(const Variable&)>& changed);

    // Called without a test for an empty function, so it must stay callable; setConflictHandler
    // puts the default back when given an empty one.
    ConflictHandler conflictHandler = writeToStandardError;

private:
    // The symbols a constraint brought into the tableau: the marker (slack, dummy or first
    // error) that identifies its row, and the second error of an optional one.
    struct Tag {
        Symbol marker = noSymbol;
        // Stays noSymbol for a required constraint, so it is tested before it is eliminated or
        // released.
        Symbol other = noSymbol;
    };
    struct Held {
        Constraint constraint;
        Tag tag;
    };
    struct VariableUse {
        Variable variable;
        Symbol symbol;
        // Counts terms, not constraints: a constraint that names the variable in two terms adds
        // two, and releaseUnusedVariables takes two away again.
        std::uint32_t constraints : 31;
        std::uint32_t written : 1 = 0; // since the variable came into the solver
    };
    struct Edit {
        Constraint constraint;
        // The value the edit's constant currently stands for; suggestValue measures the next shift
        // from it.
        double value;
    };

    Symbol symbolFor(const Variable& variable);
    bool shiftConstant(const Constraint& constraint, const Tag& tag, double constantDelta);
    VariableUse* findVariable(const Variable& variable);
    void releaseUnusedVariables(const Constraint& constraint);
    Row makeRow(const Constraint& constraint, Tag& tag);
    void release(const Tag& tag);
    void reportConflict(const Constraint& broken, const std::vector<Symbol>& blocking);

    detail::Tableau tableau_;
    Held* findHeld(const Constraint& constraint);
    void eraseHeld(const Constraint& constraint);

    // The constraints held, side by side, and where each one is.
    detail::ChunkedVector<Held> constraints_;
    detail::HandleIndex constraintIndex_{this};
    // The variables the constraints mention, side by side so that writing values walks
    // memory in order, and where each one is.
    detail::ChunkedVector<VariableUse> variables_;
    detail::HandleIndex variableIndex_{this};
    // By symbol: the index in `variables_` of its variable.
    detail::ChunkedVector<std::uint32_t> useOfSymbol_;
    // Keyed by the variable's id. Each edit keeps its own handle to the constraint it added, which
    // is also held in `constraints_` like any other.
    std::unordered_map<const void*, Edit> edits_;
};

Solver::Implementation::~Implementation() {
    // The handles outlive the solver: their slots are left for the next one to claim. Each
    // handle is let go of as its slot is cleared, while its state is at hand.
    while (!constraints_.empty()) {
        // This refers to the last element itself, so the index entry has to go before pop_back
        // destroys it.
        const Constraint& constraint = constraints_.back().constraint;
        constraintIndex_.erase(constraint.id(), constraint.holderSlot());
        constraints_.pop_back();
    }
    while (!variables_.empty()) {
        const Variable& variable = variables_.back().variable;
        variableIndex_.erase(variable.id(), variable.holderSlot());
        variables_.pop_back();
    }
}

// Answers true without a change when the constraint is held already. When the tableau refuses the
// row, the constraint's symbols and the variables only it used are given back before the conflict
// is reported, and nothing is recorded in `constraints_`.
bool Solver::Implementation::addConstraint(const Constraint& constraint) {
    if (hasConstraint(constraint)) {
        return true;
    }
    // Counts a use for each term, even one whose coefficient is near zero and which makeRow leaves
    // out of the row. releaseUnusedVariables walks the same terms, so the counts balance.
    for (const auto& term : constraint.expression().terms()) {
        std::uint32_t index = variableIndex_.find(term.variable.id(), term.variable.holderSlot());
        if (index == detail::HandleIndex::none) {
            index = static_cast<std::uint32_t>(variables_.size());
            // The index entry and the record must both exist before symbolFor runs, since it finds
            // the record through the index and does not test for a missing one.
            variableIndex_.insert(term.variable.id(), term.variable.holderSlot(), index);
            variables_.emplace_back(VariableUse{term.variable, noSymbol, 0});
            symbolFor(term.variable);
        }
        ++variables_[index].constraints;
    }
    Tag tag;
    std::vector<Symbol> blocking;
    bool added = tableau_.add(makeRow(constraint, tag), tag.marker, tag.other, blocking);
    if (!added) {
        release(tag);
        releaseUnusedVariables(constraint);
        reportConflict(constraint, blocking);
    } else {
        // The size before the append is the position the new record is about to take.
        constraintIndex_.insert(constraint.id(), constraint.holderSlot(),
                                static_cast<std::uint32_t>(constraints_.size()));
        constraints_.emplace_back(Held{constraint, tag});
    }
    // Runs after a refusal too, as releasing unused variables may have eliminated symbols from the
    // tableau.
    tableau_.optimize();
    tableau_.dualOptimize();
    return added;
}

// Answers false when the constraint is not held. The argument must not refer into `constraints_`:
// eraseHeld overwrites or drops that record, and the argument is still read afterwards for its
// strength and terms.
bool Solver::Implementation::removeConstraint(const Constraint& constraint) {
    Held* held = findHeld(constraint);
    if (held == nullptr) {
        return false;
    }
    // Copied, because eraseHeld may move another constraint's record into the place `held` points
    // to.
    Tag tag = held->tag;
    eraseHeld(constraint);
    Strength strength = constraint.strength();
    if (!strength.isRequired()) {
        // Takes back the weights makeRow put into the objective, while the symbols still have
        // their kind. An optional inequality has a slack as its marker, which carries no weight,
        // so the test on the kind skips it and only the second symbol is adjusted.
        for (Symbol error : {tag.marker, tag.other}) {
            if (tableau_.kind(error) == SymbolKind::error) {
                tableau_.addToObjective(error, strength.priority, -1.0);
            }
        }
    }
    // The symbols leave the tableau before they are released, so that no row still mentions a
    // symbol that has been given back.
    tableau_.eliminate(tag.marker);
    if (tag.other != noSymbol) {
        tableau_.eliminate(tag.other);
    }
    release(tag);
    releaseUnusedVariables(constraint);
    tableau_.optimize();
    tableau_.dualOptimize();
    return true;
}

// The pointer leads into `constraints_` and holds only until eraseHeld moves or drops a record.
Solver::Implementation::Held* Solver::Implementation::findHeld(const Constraint& constraint) {
    std::uint32_t index = constraintIndex_.find(constraint.id(), constraint.holderSlot());
    return index == detail::HandleIndex::none ? nullptr : &constraints_[index];
}

// Expects a held constraint. The last record fills the gap, so nothing else shifts: with five held
// and position 1 erased, the record at 4 moves to 1 and its index entry follows. Erasing position
// 4 itself moves nothing.
void Solver::Implementation::eraseHeld(const Constraint& constraint) {
    std::uint32_t index = constraintIndex_.find(constraint.id(), constraint.holderSlot());
    constraintIndex_.erase(constraint.id(), constraint.holderSlot());
    if (index + 1 != constraints_.size()) {
        constraints_[index] = std::move(constraints_.back());
        const Constraint& moved = constraints_[index].constraint;
        constraintIndex_.move(moved.id(), moved.holderSlot(), index);
    }
    constraints_.pop_back();
}

// When only the constant differs, the row is shifted in place, and the symbols, the position and
// the variables' use counts carry over to the replacement. Otherwise it is a removal followed by
// an addition. A constraint that is not held is simply added as the replacement.
bool Solver::Implementation::replaceConstraint(const Constraint& constraint,
                                               const Constraint& replacement) {
    Held* held = findHeld(constraint);
    if (held == nullptr) {
        return addConstraint(replacement);
    }
    if (constraint.sameAs(replacement)) {
        return true;
    }
    const Expression& before = constraint.expression();
    const Expression& after = replacement.expression();
    // Terms are compared pairwise in order and coefficients exactly, so terms() that list the same
    // sum in another order count as another shape and take the slower way.
    bool onlyTheConstant =
        constraint.relation() == replacement.relation() &&
        constraint.strength() == replacement.strength() &&
        std::equal(before.terms().begin(), before.terms().end(), after.terms().begin(),
                   after.terms().end(), [](const Term& a, const Term& b) {
                       return a.variable.sameAs(b.variable) && a.coefficient == b.coefficient;
                   });
    Tag tag = held->tag;
    // Going from `x - 10` to `x - 12` gives a delta of -12 - (-10) = -2.
    if (onlyTheConstant && shiftConstant(constraint, tag, after.constant() - before.constant())) {
        // The position passes from the old handle to the new one. The terms are the same, so the
        // variables' counts need no change.
        std::uint32_t index = constraintIndex_.find(constraint.id(), constraint.holderSlot());
        constraintIndex_.erase(constraint.id(), constraint.holderSlot());
        constraintIndex_.insert(replacement.id(), replacement.holderSlot(), index);
        constraints_[index].constraint = replacement;
        return true;
    }
    // Another shape, or a constant the required constraints cannot meet: the replacement is
    // added as a new constraint, reported and left out when it conflicts.
    removeConstraint(constraint);
    return addConstraint(replacement);
}

// Moves the constant of a constraint already in the tableau and lets the tableau restore a
// solution. If the required constraints cannot be met, the opposite shift puts the old constant
// back and the answer is false, so the caller still has the constraint as it was.
bool Solver::Implementation::shiftConstant(const Constraint& constraint, const Tag& tag,
                                           double constantDelta) {
    // The row reads `0 = expression + markerCoefficient·marker + otherCoefficient·other`, as
    // `makeRow` wrote it.
    double markerCoefficient = 1.0;
    double otherCoefficient = 0.0;
    // These signs have to match those makeRow gives the same symbols: -1 and 1 for an optional
    // equality, 1 and -1 for `<=`, -1 and 1 for `>=`, and a marker of 1 alone for a required
    // equality. A change in one place needs the same change in the other.
    if (constraint.relation() == Relation::equal) {
        if (!constraint.strength().isRequired()) {
            markerCoefficient = -1.0;
            otherCoefficient = 1.0;
        }
    } else {
        markerCoefficient = constraint.relation() == Relation::lessThanOrEqual ? 1.0 : -1.0;
        otherCoefficient = -markerCoefficient;
    }
    bool held = tableau_.shiftConstant(tag.marker, markerCoefficient, tag.other, otherCoefficient,
                                       constantDelta);
    // dualOptimize stands first so that it runs even when `held` is false; the other order would
    // skip it.
    if (tableau_.dualOptimize() && held) {
        return true;
    }
    // Back to the constant before, which the required constraints met.
    tableau_.shiftConstant(tag.marker, markerCoefficient, tag.other, otherCoefficient,
                           -constantDelta);
    tableau_.dualOptimize();
    return false;
}

void Solver::Implementation::addEditVariable(const Variable& variable, Strength strength) {
    if (hasEditVariable(variable)) {
        sys::fatal("Layout variable \"" + variable.name() + "\" is already an edit variable");
    }
    if (strength.isRequired()) {
        sys::fatal("Edit variable \"" + variable.name() + "\" needs an optional strength");
    }
    // The edit starts at the variable's value in the current solution, so adding it moves
    // nothing; a variable the solver does not know yet starts at 0.
    const VariableUse* use = findVariable(variable);
    double value = use == nullptr || use->symbol == noSymbol ? 0.0 : tableau_.value(use->symbol);
    // With a current value of 40 the edit reads `variable - 40 = 0`.
    Constraint constraint(Expression(variable) - value, Relation::equal, strength,
                          "edit " + variable.name());
    // Added like any other constraint, so the edit counts as a use and keeps the variable in the
    // solver until the edit is removed.
    addConstraint(constraint);
    edits_.emplace(variable.id(), Edit{constraint, value});
}

void Solver::Implementation::removeEditVariable(const Variable& variable) {
    auto edit = edits_.find(variable.id());
    if (edit == edits_.end()) {
        sys::fatal("Layout variable \"" + variable.name() + "\" is not an edit variable");
    }
    // The constraint is passed by reference out of the edit's entry, so the entry is erased only
    // afterwards.
    removeConstraint(edit->second.constraint);
    edits_.erase(edit);
}

// Changes the edit's constant and leaves its constraint in place. Going from 100 to 130, `delta`
// is 30 and the constant moves by -30, from -100 to -130. Handles see the outcome at the next
// updateVariables.
void Solver::Implementation::suggestValue(const Variable& variable, double value) {
    auto edit = edits_.find(variable.id());
    if (edit == edits_.end()) {
        sys::fatal("Layout variable \"" + variable.name() + "\" is not an edit variable");
    }
    // The edit's expression is `variable - value`: its constant moves opposite to the value.
    double delta = value - edit->second.value;
    edit->second.value = value;
    const Edit& held = edit->second;
    shiftConstant(held.constraint, findHeld(held.constraint)->tag, -delta);
}

// Writes a variable only when its value differs or it was never written since it got its symbol,
// and calls `changed` for just those. The callback must not add or remove constraints: the loop
// over the variables takes their count once, and a removal moves records.
void Solver::Implementation::updateVariables(const std::function<void(const Variable&)>& changed) {
    auto write = [&](VariableUse& use) {
        double value = use.symbol == noSymbol ? 0.0 : tableau_.value(use.symbol);
        if (!use.written || value != use.variable.value()) {
            use.written = true;
            use.variable.setValue(value);
            if (changed) {
                changed(use.variable);
            }
        }
    };
    // Past an eighth of the variables, walking them all in order beats the scattered visit.
    auto useOf = [&](Symbol symbol) {
        // The table grows only as far as the highest symbol given to a variable, so a slack or
        // error symbol may lie past its end. With variables at symbols 0 and 3 the table has four
        // entries: 1 and 2 read noUse, and 7 is caught by the size test.
        return symbol < useOfSymbol_.size() && useOfSymbol_[symbol] != noUse
                   ? &variables_[useOfSymbol_[symbol]]
                   : nullptr;
    };
    // The first callback writes a changed symbol's variable, the second only asks for its state
    // ahead of time. When the answer is false, the loop below goes through the variables instead,
    // and `write` skips those already up to date.
    const bool listed = tableau_.takeChangedVariables(
        [&](Symbol symbol) {
            if (VariableUse* use = useOf(symbol)) {
                write(*use);
            }
        },
        [&](Symbol symbol) {
            if (const VariableUse* use = useOf(symbol)) {
                __builtin_prefetch(use->variable.id());
            }
        });
    if (!listed) {
        // In order, each step asking for what a later one reads: the records and rows of its
        // symbol and the variable's state.
        const std::size_t count = variables_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // How many records follow this one, which bounds the look-ahead: at i = 7 of 10 it is
            // 2, and the furthest index read is 9.
            const std::size_t remaining = count - 1 - i;
            tableau_.prefetchAhead(remaining,
                                   [&](std::size_t k) { return variables_[i + k].symbol; });
            if (detail::Tableau::nearAhead <= remaining) {
                __builtin_prefetch(variables_[i + detail::Tableau::nearAhead].variable.id());
            }
            write(variables_[i]);
        }
    }
}

// Gives the variable its symbol on first use and the same one afterwards. The variable must
// already be in `variables_`, as the position found is used without a test.
Symbol Solver::Implementation::symbolFor(const Variable& variable) {
    const std::uint32_t index = variableIndex_.find(variable.id(), variable.holderSlot());
    VariableUse& use = variables_[index];
    if (use.symbol == noSymbol) {
        use.symbol = tableau_.newSymbol(SymbolKind::external);
        // Fills the gap up to the new symbol with noUse: with three entries and symbol 5, three
        // are appended and the table ends at size 6.
        while (use.symbol >= useOfSymbol_.size()) {
            useOfSymbol_.emplace_back(noUse);
        }
        useOfSymbol_[use.symbol] = index;
        // The variable's handle may hold a value from elsewhere: it is written at the next
        // update even when the solver's value is the same.
        use.written = false;
    }
    return use.symbol;
}

Solver::Implementation::VariableUse*
Solver::Implementation::findVariable(const Variable& variable) {
    std::uint32_t index = variableIndex_.find(variable.id(), variable.holderSlot());
    return index == detail::HandleIndex::none ? nullptr : &variables_[index];
}

// Undoes the counting in addConstraint, term by term, and drops each variable whose last use goes.
// It runs once the constraint itself is out of the tableau or was refused, so that eliminating a
// variable's symbol does not disturb a row still being removed.
void Solver::Implementation::releaseUnusedVariables(const Constraint& constraint) {
    for (const auto& term : constraint.expression().terms()) {
        VariableUse* use = findVariable(term.variable);
        // The count is lowered inside this test, for each term whose variable is found; only a
        // count that reaches zero goes on to the removal below.
        if (use == nullptr || --use->constraints > 0) {
            continue;
        }
        if (use->symbol != noSymbol) {
            tableau_.eliminate(use->symbol);
            tableau_.releaseSymbol(use->symbol);
            // Without this reset, a later symbol with the same number would be taken for this
            // variable.
            useOfSymbol_[use->symbol] = noUse;
        }
        const Variable& variable = term.variable;
        std::uint32_t index = variableIndex_.find(variable.id(), variable.holderSlot());
        variableIndex_.erase(variable.id(), variable.holderSlot());
        if (index + 1 != variables_.size()) {
            variables_[index] = std::move(variables_.back());
            const Variable& moved = variables_[index].variable;
            variableIndex_.move(moved.id(), moved.holderSlot(), index);
            // The moved record is known by two routes, its handle and its symbol, and both must
            // lead to the new position. With four variables and position 1 freed, the record from
            // 3 moves to 1 and its symbol's entry changes from 3 to 1.
            if (variables_[index].symbol != noSymbol) {
                useOfSymbol_[variables_[index].symbol] = index;
            }
        }
        variables_.pop_back();
    }
}

// Builds the row and creates the constraint's own symbols, leaving them in `tag`. It also adds the
// weights of the errors to the objective, which removeConstraint later takes back, so it is called
// once per addition. An optional `x - 100 <= 0` becomes `0 = -100 + x + slack - error`; at x = 130
// the slack is 0 and the error 30.
Row Solver::Implementation::makeRow(const Constraint& constraint, Tag& tag) {
    // The row reads `0 = expression ± slack ± errors`.
    const Expression& expression = constraint.expression();
    Row row;
    Strength strength = constraint.strength();
    // Room for the terms and the constraint's own symbols (a marker, and a second error when
    // optional), and no more: the row is kept.
    row.entries.reserve(expression.terms().size() + (strength.isRequired() ? 1 : 2));
    row.constant = expression.constant();
    for (const auto& term : expression.terms()) {
        if (!detail::nearZero(term.coefficient)) {
            // Row::add sums repeated terms of one variable and drops the entry when they cancel.
            row.add(symbolFor(term.variable), term.coefficient);
        }
    }
    if (constraint.relation() == Relation::equal) {
        if (strength.isRequired()) {
            // A required equality has no slack or error, so the dummy is there to identify its
            // row.
            tag.marker = tableau_.newSymbol(SymbolKind::dummy);
            row.add(tag.marker, 1.0);
        } else {
            // expression = plus - minus, each error non-negative and weighed in the objective
            tag.marker = tableau_.newSymbol(SymbolKind::error);
            tag.other = tableau_.newSymbol(SymbolKind::error);
            row.add(tag.marker, -1.0);
            row.add(tag.other, 1.0);
            tableau_.addToObjective(tag.marker, strength.priority, 1.0);
            tableau_.addToObjective(tag.other, strength.priority, 1.0);
        }
    } else {
        // expression >= 0 reads expression - slack = 0; <= reads expression + slack = 0
        double sign = constraint.relation() == Relation::lessThanOrEqual ? 1.0 : -1.0;
        tag.marker = tableau_.newSymbol(SymbolKind::slack);
        row.add(tag.marker, sign);
        // The error has the opposite sign to the slack, so it can make up for a violation the
        // slack cannot, at a cost in the objective.
        if (!strength.isRequired()) {
            tag.other = tableau_.newSymbol(SymbolKind::error);
            row.add(tag.other, -sign);
            tableau_.addToObjective(tag.other, strength.priority, 1.0);
        }
    }
    return row;
}

void Solver::Implementation::release(const Tag& tag) {
    tableau_.releaseSymbol(tag.marker);
    if (tag.other != noSymbol) {
        tableau_.releaseSymbol(tag.other);
    }
}

// Turns the blocking symbols into the constraints that own them. Only required ones are listed,
// each once. The broken constraint is not in `constraints_` at this point, so it is not found as
// an owner.
void Solver::Implementation::reportConflict(const Constraint& broken,
                                            const std::vector<Symbol>& blocking) {
    Conflict conflict{broken, {}};
    // A conflict is rare: the constraints that own the blocking symbols are looked up by
    // walking them, which spares every addition an index of symbols to constraints.
    for (Symbol symbol : blocking) {
        std::size_t owner = 0;
        while (owner < constraints_.size() && constraints_[owner].tag.marker != symbol &&
               constraints_[owner].tag.other != symbol) {
            ++owner;
        }
        // No held constraint owns this symbol, as with one that stands for a variable, so there is
        // nothing to name.
        if (owner == constraints_.size()) {
            continue;
        }
        const Constraint& constraint = constraints_[owner].constraint;
        bool listed = std::any_of(conflict.conflicting.begin(), conflict.conflicting.end(),
                                  [&](const Constraint& c) { return c.sameAs(constraint); });
        if (constraint.strength().isRequired() && !listed) {
            conflict.conflicting.push_back(constraint);
        }
    }
    // Runs within addConstraint, before that call optimizes the tableau again.
    conflictHandler(conflict);
}

Solver::Solver()
    : implementation_(std::make_unique<Implementation>()) {}
// Defaulted here and not in a header, because destroying the implementation needs its complete
// type.
Solver::~Solver() = default;
// A move hands over the pointer alone. The implementation keeps its address, so the slots that
// name it as holder stay valid.
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

bool Solver::addConstraint(const Constraint& constraint) {
    return implementation_->addConstraint(constraint);
}

bool Solver::removeConstraint(const Constraint& constraint) {
    return implementation_->removeConstraint(constraint);
}

bool Solver::replaceConstraint(const Constraint& constraint, const Constraint& replacement) {
    return implementation_->replaceConstraint(constraint, replacement);
}

bool Solver::hasConstraint(const Constraint& constraint) const {
    return implementation_->hasConstraint(constraint);
}

void Solver::addEditVariable(const Variable& variable, Strength strength) {
    implementation_->addEditVariable(variable, strength);
}

void Solver::removeEditVariable(const Variable& variable) {
    implementation_->removeEditVariable(variable);
}

bool Solver::hasEditVariable(const Variable& variable) const {
    return implementation_->hasEditVariable(variable);
}

void Solver::suggestValue(const Variable& variable, double value) {
    implementation_->suggestValue(variable, value);
}

void Solver::updateVariables(const std::function<void(const Variable&)>& changed) {
    implementation_->updateVariables(changed);
}

// An empty handler restores the default, which prints the conflict to standard error.
void Solver::setConflictHandler(ConflictHandler handler) {
    implementation_->conflictHandler = handler ? std::move(handler) : writeToStandardError;
}

} // namespace sys::ui::layout
