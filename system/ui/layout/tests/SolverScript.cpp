/*
 * Writes solver steps as lines of text and carries them out on a real solver, so that one
 * transcript holds both the script and the answers. A run first appends the step's line, then
 * calls the solver, then appends an answer if that kind of step has one. Constraints are known by
 * the order of their add steps: their description, their solver handle and whether they are held
 * sit at the same index in three vectors that must grow together. Indexes are not checked, so a
 * step may only name a variable or constraint that exists.
 */
#include "system/ui/layout/tests/SolverScript.hpp"

#include <cstdio>

namespace sys::ui::layout::testing {
namespace {

// Enough digits that the number reads back as the same double.
std::string exact(double value) {
    // The longest finite result, such as -1.7976931348623157e+308, takes 24 characters and the
    // terminating null.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

const char* relationText(Relation relation) {
    switch (relation) {
    case Relation::equal:
        return "==";
    case Relation::lessThanOrEqual:
        return "<=";
    case Relation::greaterThanOrEqual:
        break;
    }
    return ">=";
}

} // namespace

std::string ScriptStep::text() const {
    switch (kind) {
    case Kind::add: {
        // The term count comes before the terms so that a reader knows how many pairs follow: 2·x3
        // - 5 == 0 at priority 250 becomes "c 250 == -5 1 3 2".
        std::string line = "c " + exact(constraint.priority) + " " +
                           relationText(constraint.relation) + " " + exact(constraint.constant) +
                           " " + std::to_string(constraint.terms.size());
        for (const auto& [variable, coefficient] : constraint.terms) {
            line += " " + std::to_string(variable) + " " + exact(coefficient);
        }
        return line;
    }
    case Kind::remove:
        return "r " + std::to_string(index);
    case Kind::replace:
        return "R " + std::to_string(index) + " " + exact(value);
    case Kind::addEdit:
        return "e " + std::to_string(index) + " " + exact(value);
    case Kind::removeEdit:
        return "x " + std::to_string(index);
    case Kind::suggest:
        return "s " + std::to_string(index) + " " + exact(value);
    case Kind::update:
        break;
    }
    return "u";
}

ScriptRunner::ScriptRunner(std::size_t variableCount)
    : edited_(variableCount, false)
    , transcript_("v " + std::to_string(variableCount) + "\n") {
    for (std::size_t i = 0; i < variableCount; ++i) {
        variables_.emplace_back("x" + std::to_string(i));
    }
    // Conflicts need no handling here, as a refusal is recorded from the solver's return value.
    solver_.setConflictHandler([](const Conflict&) {});
}

void ScriptRunner::run(const ScriptStep& step) {
    transcript_ += step.text() + "\n";
    switch (step.kind) {
    case ScriptStep::Kind::add:
        made_.push_back(step.constraint);
        handles_.push_back(make(step.constraint));
        // A refused constraint keeps its number too, otherwise later steps would name the wrong
        // one.
        held_.push_back(solver_.addConstraint(handles_.back()));
        answer(held_.back() ? "1" : "0");
        break;
    case ScriptStep::Kind::remove:
        solver_.removeConstraint(handles_[step.index]);
        held_[step.index] = false;
        break;
    case ScriptStep::Kind::replace: {
        // The constant changes first because make() reads it from here. The old handle must stay
        // in place until the solver has been called with it; the new one is then stored even if
        // the answer is 0.
        made_[step.index].constant = step.value;
        Constraint replacement = make(made_[step.index]);
        held_[step.index] = solver_.replaceConstraint(handles_[step.index], replacement);
        handles_[step.index] = replacement;
        answer(held_[step.index] ? "1" : "0");
        break;
    }
    case ScriptStep::Kind::addEdit:
        solver_.addEditVariable(variables_[step.index], Strength{step.value});
        edited_[step.index] = true;
        break;
    case ScriptStep::Kind::removeEdit:
        solver_.removeEditVariable(variables_[step.index]);
        edited_[step.index] = false;
        break;
    case ScriptStep::Kind::suggest:
        solver_.suggestValue(variables_[step.index], step.value);
        break;
    case ScriptStep::Kind::update: {
        solver_.updateVariables();
        std::string values;
        for (const auto& variable : variables_) {
            // Values follow variable order, with a space before each but the first.
            values += (values.empty() ? "" : " ") + exact(variable.value());
        }
        answer(values);
        break;
    }
    }
}

Constraint ScriptRunner::make(const ScriptConstraint& constraint) const {
    std::vector<Term> terms;
    for (const auto& [variable, coefficient] : constraint.terms) {
        terms.push_back(Term{variables_[variable], coefficient});
    }
    return Constraint(Expression(std::move(terms), constraint.constant), constraint.relation,
                      Strength{constraint.priority});
}

void ScriptRunner::answer(const std::string& text) {
    transcript_ += "= " + text + "\n";
}

} // namespace sys::ui::layout::testing
