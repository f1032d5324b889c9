// Scripts of steps on a layout solver, and the solver's answers to them, as text that another
// program can replay: the differential test writes them for a checker that runs them through
// other solvers. Variables and constraints are numbered from 0 in the order they are made.
//
//     v N                           make N variables
//     c PRIO REL K0 K (IDX COEF)*K  add  K0 + Σ COEF·var[IDX]  REL 0  (REL: == <= >=; PRIO 1000
//                                   is required, below it the strength); answers = 1 or = 0
//     r CIDX                        remove constraint CIDX
//     R CIDX K0                     replace constraint CIDX by one with constant K0 (the same
//                                   terms, relation and strength); answers = 1 or = 0
//     e VIDX PRIO / x VIDX          add / remove an edit variable
//     s VIDX VAL                    suggest a value
//     u                             update; answers = and every variable's value
#pragma once

#include "system/ui/layout/Solver.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sys::ui::layout::testing {

struct ScriptConstraint {
    double priority = Strength::requiredPriority;
    Relation relation = Relation::equal;
    double constant = 0.0;
    std::vector<std::pair<std::size_t, double>> terms; // variable index, coefficient

    bool isRequired() const { return priority >= Strength::requiredPriority; }
};

struct ScriptStep {
    enum class Kind { add, remove, replace, addEdit, removeEdit, suggest, update };
    Kind kind = Kind::update;
    ScriptConstraint constraint; // add
    std::size_t index = 0;       // the constraint (remove, replace) or variable (edits)
    double value = 0.0;          // the new constant, the edit's priority or the suggestion

    /// The step's line in the script.
    std::string text() const;
};

/// Runs steps on one solver over `variableCount` variables and keeps their text and answers.
class ScriptRunner {
public:
    explicit ScriptRunner(std::size_t variableCount);

    /// Runs the step, appending its line and answer to the transcript.
    void run(const ScriptStep& step);

    std::size_t variableCount() const { return variables_.size(); }
    const std::vector<ScriptConstraint>& constraints() const { return made_; }
    bool isHeld(std::size_t constraint) const { return held_[constraint]; }
    bool isEdited(std::size_t variable) const { return edited_[variable]; }
    /// "v N", then each step's line and the answer of each step that has one.
    const std::string& transcript() const { return transcript_; }

private:
    Constraint make(const ScriptConstraint& constraint) const;
    void answer(const std::string& text);

    Solver solver_;
    std::vector<Variable> variables_;
    std::vector<ScriptConstraint> made_;
    std::vector<Constraint> handles_;
    std::vector<bool> held_;
    std::vector<bool> edited_;
    std::string transcript_;
};

} // namespace sys::ui::layout::testing
