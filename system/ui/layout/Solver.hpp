// The layout solver: an incremental simplex solver of our own after the Cassowary method
// (Badros, Borning and Stuckey), which the auto-layout engine of the UI stand-in runs on.
//
// Using it
// --------
//   Variable left("left"), width("width");
//   Solver solver;
//   solver.addConstraint(left == 8);                                   // required
//   solver.addConstraint(left + width <= 320);
//   solver.addConstraint((width == 400).withStrength({750}));          // optional
//   solver.updateVariables();                                          // left 8, width 312
//
// - `Variable` is a handle on a named number; copies are the same variable. `Expression` is a
//   linear sum of variables and a constant; `==`, `<=` and `>=` between expressions make a
//   required `Constraint`. A constraint is a handle too: the same handle is added, looked up and
//   removed. `withStrength` and `withDescription` make a new constraint.
// - `Strength` holds the platform's priority: 1000 is required, anything in (0, 1000) is
//   optional. Priorities are strict levels: the solver meets a higher priority as well as it
//   can before any lower one counts, however many lower ones there are. Within one priority it
//   minimises the sum of the violations. A priority outside (0, 1000] stops the program.
// - `addConstraint` answers true when the constraint is in the solver; adding one it already
//   holds does nothing. `removeConstraint` answers false when it was not there.
// - Conflicts: optional constraints never conflict; they give way by priority. When a required
//   constraint cannot hold together with the required constraints already added, the solver
//   breaks the conflicting constraint of lowest priority. All of them are required (priority
//   1000), and of equal priorities the one added last is broken, so that is always the
//   constraint being added: `addConstraint` leaves it out, answers false, and calls the
//   conflict handler once with it and the required constraints it contradicts. The default
//   handler writes `Conflict::message()` to the standard error; nothing stops the program.
// - Edit variables move a value cheaply: `addEditVariable(v, strength)` (optional strength;
//   it holds `v` at its value in the current solution, 0 for a variable no constraint
//   mentions), then `suggestValue(v, x)` as often as needed, each a few dual simplex steps
//   from the current solution rather than a new solve. `replaceConstraint(c, d)` moves a
//   constant the same way when `d` differs from `c` only in its constant. Adding an edit
//   variable twice, a required edit strength, or suggesting or removing a variable that is not
//   an edit variable is a programming error that stops the program.
// - `updateVariables()` writes the solution into every variable the solver's constraints
//   mention; a variable no constraint pins takes 0. It visits only the variables whose value
//   may have changed since it last ran, and tells `changed` of each whose value did;
//   `changed` must not change the solver.
#pragma once

#include "system/ui/layout/Constraint.hpp"
#include "system/ui/layout/Expression.hpp"
#include "system/ui/layout/Strength.hpp"
#include "system/ui/layout/Variable.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui::layout {

/// A required constraint that could not be satisfied with the required constraints before it.
struct Conflict {
    /// The constraint left out of the solver.
    Constraint broken;
    /// The required constraints in the solver that `broken` contradicts.
    std::vector<Constraint> conflicting;

    /// The report: the constraints involved, one a line, and the one broken.
    std::string message() const;
};

class Solver {
public:
    using ConflictHandler = std::function<void(const Conflict&)>;

    Solver();
    ~Solver();
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;

    bool addConstraint(const Constraint& constraint);
    bool removeConstraint(const Constraint& constraint);
    /// Puts `replacement` in place of `constraint`: in place when only the constant differs,
    /// else as a removal and an addition. Answers whether `replacement` is in the solver; a
    /// replacement that conflicts is reported and left out, like an addition.
    bool replaceConstraint(const Constraint& constraint, const Constraint& replacement);
    bool hasConstraint(const Constraint& constraint) const;

    void addEditVariable(const Variable& variable, Strength strength);
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    void suggestValue(const Variable& variable, double value);

    void updateVariables(const std::function<void(const Variable&)>& changed = {});

    /// Replaces the conflict handler; an empty one restores the default.
    void setConflictHandler(ConflictHandler handler);

private:
    class Implementation;
    std::unique_ptr<Implementation> implementation_;
};

} // namespace sys::ui::layout
