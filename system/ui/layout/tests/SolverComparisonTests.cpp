// The incremental solver against the reference solver on thousands of small random systems,
// required constraints implied by those held among them: after every addition, removal, edit
// and suggestion every held required constraint holds, an added
// required constraint is refused exactly when it contradicts those held, and the violation of
// every priority level is the least possible.
#include "system/ui/layout/Solver.hpp"
#include "system/ui/layout/tests/ReferenceSolver.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sys::ui::layout {
namespace {

using testing::DenseConstraint;

// An absolute allowance for rounding in required constraints; the optional levels in check() use
// one that grows with the violation.
constexpr double requiredTolerance = 1e-6;

// Writes, for example, `2*x0 + -1*x1 + -5 <= 0 @750`. Zero coefficients are left out, so a
// constraint without variables shows its constant alone.
std::string describe(const DenseConstraint& constraint) {
    std::ostringstream out;
    for (std::size_t i = 0; i < constraint.coefficients.size(); ++i) {
        if (constraint.coefficients[i] != 0.0) {
            out << constraint.coefficients[i] << "*x" << i << " + ";
        }
    }
    out << constraint.constant
        << (constraint.relation == Relation::equal
                ? " == 0"
                : (constraint.relation == Relation::lessThanOrEqual ? " <= 0" : " >= 0"))
        << " @" << constraint.priority;
    return out.str();
}

// One random system: its variables, the constraints the solver holds (as both the solver's
// handles and dense rows) and its edit variables, driven by random operations.
class RandomSystem {
public:
    // The generator is held by reference and goes on from one system to the next, so a system
    // depends on the draws of those before it. The conflict handler does nothing because
    // contradictions are expected here and are judged by what the solver's calls return.
    RandomSystem(std::mt19937& random, std::size_t variableCount)
        : random_(random) {
        for (std::size_t i = 0; i < variableCount; ++i) {
            variables_.emplace_back("x" + std::to_string(i));
        }
        edits_.resize(variableCount);
        solver_.setConflictHandler([](const Conflict&) {});
    }

    void step() {
        int choice = pick(0, 13);
        // Of 14 equally likely choices, 6 add a random constraint and 2 go to each other
        // operation. With nothing held the step is an addition, since removing and replacing pick
        // an index up to `held_.size() - 1` and need at least one entry.
        if (choice < 6 || held_.empty()) {
            addRandomConstraint();
        } else if (choice < 8) {
            addImpliedConstraint();
        } else if (choice < 10) {
            removeRandomConstraint();
        } else if (choice < 12) {
            replaceRandomConstant();
        } else {
            editRandomVariable();
        }
    }

    // Checks the solver's solution against the reference's optimum, and that every variable
    // whose value changed was reported.
    void check() {
        // Taken before updateVariables, which is what changes the values that the variables show.
        std::vector<double> before;
        for (const auto& variable : variables_) {
            before.push_back(variable.value());
        }
        std::vector<const void*> reported;
        solver_.updateVariables([&](const Variable& v) { reported.push_back(v.id()); });
        std::vector<double> x;
        for (const auto& variable : variables_) {
            x.push_back(variable.value());
            // The value was pushed just above, so `x.size() - 1` is this variable's index. The
            // comparison is exact: even a tiny change has to be reported.
            if (variable.value() != before[x.size() - 1]) {
                ASSERT_NE(std::find(reported.begin(), reported.end(), variable.id()),
                          reported.end())
                    << variable.name() << " changed unreported\n"
                    << log_.str();
            }
        }
        std::vector<DenseConstraint> all = denseConstraints();
        for (const auto& constraint : all) {
            if (constraint.isRequired()) {
                ASSERT_LE(constraint.violation(x), requiredTolerance)
                    << describe(constraint) << " is broken\n"
                    << log_.str();
            }
        }
        // The solver accepted all the required constraints held, so the reference must find a
        // solution too.
        auto reference = testing::solveReference(all, variables_.size());
        ASSERT_TRUE(reference.has_value()) << "the held required constraints conflict\n"
                                           << log_.str();
        // Violations are compared and not the values themselves, because different values can be
        // equally good, as when a variable is bounded only by an inequality.
        auto levels = testing::violationsPerPriority(all, x);
        ASSERT_EQ(levels.size(), reference->violations.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The allowance grows with the violation: 1e-6 at 0, and 1e-4 at 99.
            ASSERT_NEAR(levels[i].second, reference->violations[i].second,
                        1e-6 * (1.0 + reference->violations[i].second))
                << "priority " << levels[i].first << "\n"
                << log_.str();
        }
    }

private:
    // One constraint in two forms: the handle that the solver needs to remove or replace it, and
    // the dense row for the reference. They must change together.
    struct Held {
        Constraint constraint;
        DenseConstraint dense;
    };
    // `priority` and `value` count only while `active` is set; a later edit of the same variable
    // draws both again.
    struct Edit {
        bool active = false;
        double priority = 0.0;
        double value = 0.0;
    };

    // Both ends are included, and `low` must not exceed `high`.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::vector<DenseConstraint> denseConstraints() const {
        std::vector<DenseConstraint> all;
        for (const auto& held : held_) {
            all.push_back(held.dense);
        }
        for (std::size_t i = 0; i < edits_.size(); ++i) {
            if (edits_[i].active) {
                // An edit is an optional equality on one variable: a suggestion of 25 for x1
                // becomes `x1 - 25 = 0` at the edit's priority.
                DenseConstraint edit{std::vector<double>(variables_.size(), 0.0), -edits_[i].value,
                                     Relation::equal, edits_[i].priority};
                edit.coefficients[i] = 1.0;
                all.push_back(edit);
            }
        }
        return all;
    }

    double randomOptionalPriority() {
        static constexpr double priorities[] = {1, 250, 500, 750, 999};
        return priorities[pick(0, 4)];
    }

    void addRandomConstraint() {
        DenseConstraint dense{std::vector<double>(variables_.size(), 0.0)};
        dense.constant = pick(-40, 40);
        int terms = pick(1, static_cast<int>(std::min<std::size_t>(3, variables_.size())));
        for (int t = 0; t < terms; ++t) {
            static constexpr double coefficients[] = {-2, -1, -1, 1, 1, 1, 2, 0.5};
            std::size_t index = static_cast<std::size_t>(pick(0, int(variables_.size()) - 1));
            // The same variable can be drawn twice, so its coefficients add up and may cancel: -1
            // and 1 leave a constraint without that variable, perhaps without any. A required `5
            // == 0` must then be refused.
            dense.coefficients[index] += coefficients[pick(0, 7)];
        }
        // The cast relies on the three relations having the values 0 to 2.
        dense.relation = static_cast<Relation>(pick(0, 2));
        dense.priority = pick(0, 9) < 4 ? Strength::requiredPriority : randomOptionalPriority();
        add(dense);
    }

    // Adds a required constraint that the held required ones imply: a multiple of one of them,
    // plus a multiple of a held required equality, so that two rows say the same thing.
    void addImpliedConstraint() {
        // These point into `held_`, so they are good only until add() at the end may append to it.
        std::vector<const DenseConstraint*> required;
        std::vector<const DenseConstraint*> equalities;
        for (const auto& held : held_) {
            if (held.dense.isRequired()) {
                required.push_back(&held.dense);
                if (held.dense.relation == Relation::equal) {
                    equalities.push_back(&held.dense);
                }
            }
        }
        if (required.empty()) {
            addRandomConstraint();
            return;
        }
        static constexpr double factors[] = {2, -1, 0.5, 1, -2};
        // A copy, since scaling must not touch the held constraint.
        DenseConstraint dense =
            *required[static_cast<std::size_t>(pick(0, int(required.size()) - 1))];
        double factor = factors[pick(0, 4)];
        scale(dense, factor);
        // Only an equality can be added without changing the meaning, as it is zero wherever it
        // holds. `x - 10 ≤ 0` times -2 is `-2x + 20 ≥ 0`; with 0.5 times `y - 4 = 0` it becomes
        // `-2x + 0.5y + 18 ≥ 0`. An equality may also meet itself and cancel to `0 = 0`.
        if (!equalities.empty() && pick(0, 1) == 0) {
            const DenseConstraint& other =
                *equalities[static_cast<std::size_t>(pick(0, int(equalities.size()) - 1))];
            double otherFactor = factors[pick(0, 4)];
            for (std::size_t i = 0; i < dense.coefficients.size(); ++i) {
                dense.coefficients[i] += otherFactor * other.coefficients[i];
            }
            dense.constant += otherFactor * other.constant;
        }
        add(dense);
    }

    // `factor·constraint`: a negative factor turns an inequality round.
    static void scale(DenseConstraint& dense, double factor) {
        for (double& coefficient : dense.coefficients) {
            coefficient *= factor;
        }
        dense.constant *= factor;
        if (factor < 0.0 && dense.relation != Relation::equal) {
            dense.relation = dense.relation == Relation::lessThanOrEqual
                                 ? Relation::greaterThanOrEqual
                                 : Relation::lessThanOrEqual;
        }
    }

    // Gives the solver and the reference the same constraint and compares their verdicts. An
    // optional constraint must be accepted whatever is held; for a required one the reference
    // decides, from the constraints held before the addition plus the new one.
    void add(const DenseConstraint& dense) {
        Expression expression(dense.constant);
        for (std::size_t i = 0; i < dense.coefficients.size(); ++i) {
            if (dense.coefficients[i] != 0.0) {
                expression += Expression(variables_[i]) * dense.coefficients[i];
            }
        }
        Constraint constraint(expression, dense.relation, Strength{dense.priority});
        log_ << "add " << describe(dense) << "\n";

        bool expected = true;
        if (dense.isRequired()) {
            std::vector<DenseConstraint> with = denseConstraints();
            with.push_back(dense);
            expected = testing::solveReference(with, variables_.size()).has_value();
        }
        bool added = solver_.addConstraint(constraint);
        ASSERT_EQ(added, expected) << log_.str();
        // A refused constraint is not recorded, so the check() that follows also shows that the
        // refusal left the held ones in force.
        if (added) {
            held_.push_back(Held{constraint, dense});
        }
    }

    void removeRandomConstraint() {
        std::size_t index = static_cast<std::size_t>(pick(0, int(held_.size()) - 1));
        // Logged first, as the entry is gone after the erase.
        log_ << "remove " << describe(held_[index].dense) << "\n";
        ASSERT_TRUE(solver_.removeConstraint(held_[index].constraint));
        held_.erase(held_.begin() + static_cast<long>(index));
    }

    // Gives a held constraint another constant: the solver moves it in place, or, when the
    // required constraints cannot meet it, leaves it out as an addition would.
    void replaceRandomConstant() {
        std::size_t index = static_cast<std::size_t>(pick(0, int(held_.size()) - 1));
        Held& held = held_[index];
        DenseConstraint dense = held.dense;
        // The change can be 0, which replaces a constraint by one with the same content.
        dense.constant += pick(-20, 20);
        const Expression& before = held.constraint.expression();
        Constraint replacement(Expression(before.terms(), dense.constant),
                               held.constraint.relation(), held.constraint.strength());
        log_ << "replace " << describe(held.dense) << " by " << describe(dense) << "\n";
        bool expected = true;
        if (dense.isRequired()) {
            // The old constraint is left out, because it would often contradict its successor: `x
            // = 10` must be replaceable by `x = 15`.
            std::vector<DenseConstraint> others;
            for (std::size_t i = 0; i < held_.size(); ++i) {
                if (i != index) {
                    others.push_back(held_[i].dense);
                }
            }
            others.push_back(dense);
            expected = testing::solveReference(others, variables_.size()).has_value();
        }
        bool replaced = solver_.replaceConstraint(held.constraint, replacement);
        ASSERT_EQ(replaced, expected) << log_.str();
        ASSERT_EQ(solver_.hasConstraint(replacement), replaced);
        // The old handle must be gone in either case, even when the constant did not change.
        ASSERT_FALSE(solver_.hasConstraint(held.constraint));
        if (replaced) {
            held = Held{replacement, dense};
        } else {
            // A refused replacement leaves neither constraint held, so the entry goes as well.
            held_.erase(held_.begin() + static_cast<long>(index));
        }
    }

    // An active edit ends one time in four and otherwise gets a new suggestion. A new edit goes
    // straight on to its first suggestion, so the value that denseConstraints() reads is one the
    // solver was given.
    void editRandomVariable() {
        std::size_t index = static_cast<std::size_t>(pick(0, int(variables_.size()) - 1));
        Edit& edit = edits_[index];
        if (edit.active && pick(0, 3) == 0) {
            log_ << "stop editing x" << index << "\n";
            solver_.removeEditVariable(variables_[index]);
            edit.active = false;
            return;
        }
        if (!edit.active) {
            edit.priority = randomOptionalPriority();
            log_ << "edit x" << index << " @" << edit.priority << "\n";
            solver_.addEditVariable(variables_[index], Strength{edit.priority});
            edit.active = true;
        }
        edit.value = pick(-60, 60);
        log_ << "suggest x" << index << " = " << edit.value << "\n";
        solver_.suggestValue(variables_[index], edit.value);
    }

    std::mt19937& random_;
    std::vector<Variable> variables_;
    // Must match what `solver_` holds after each operation, since both the expected verdicts and
    // the optimum are worked out from it.
    std::vector<Held> held_;
    std::vector<Edit> edits_;
    Solver solver_;
    // The operations so far, printed with a failure so that the steps leading to it can be
    // followed.
    std::ostringstream log_;
};

TEST(SolverComparison, RandomSystemsMatchTheReferenceAfterEveryStep) {
    // The fixed seed repeats the same systems on each run with one standard library; another
    // library may draw different numbers from the same generator.
    std::mt19937 random(20261218);
    for (int system = 0; system < 3000; ++system) {
        // Systems have 1 to 4 variables and 4 to 12 steps. As 4 and 9 share no factor, every
        // pairing of the two comes up within 36 systems.
        auto variableCount = static_cast<std::size_t>(1 + system % 4);
        RandomSystem subject(random, variableCount);
        int steps = 4 + system % 9;
        for (int s = 0; s < steps; ++s) {
            // A failed ASSERT only leaves the function it stands in, so without this wrapper the
            // loop would go on with a system whose records may no longer match the solver.
            ASSERT_NO_FATAL_FAILURE(subject.step()) << "system " << system;
            ASSERT_NO_FATAL_FAILURE(subject.check()) << "system " << system;
        }
    }
}

// A required inequality settles a variable held by an optional equality; a required equality
// at the same value then makes the constraint's row a zero row whose slack must take it.
TEST(SolverComparison, RequiredEqualityAtAnOptionalBoundIsHeld) {
    Variable width("width");
    Solver solver;
    // The width is first 10, then the inequality forces it to 33 and the optional equality is
    // missed by 23. The last constraint agrees with that value, so it must be accepted and the
    // width must stay 33.
    ASSERT_TRUE(solver.addConstraint((Expression(width) == 10).withStrength(Strength{750})));
    ASSERT_TRUE(solver.addConstraint(Expression(width) >= 33));
    ASSERT_TRUE(solver.addConstraint(Expression(width) == 33));
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(width.value(), 33);
}

} // namespace
} // namespace sys::ui::layout
