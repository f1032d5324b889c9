/*
 * Draws a random sequence of solver steps from a seed and a script number, runs each step as soon
 * as it is drawn, and returns the runner's transcript. Nothing is planned ahead: each draw looks
 * at what the runner holds by then, so removals, constant changes, and implied or contradicting
 * constraints refer to constraints that really are held. One random engine feeds every choice, so
 * adding, dropping or reordering a draw changes everything drawn after it. The script's size is
 * settled first, because the number of steps and the mix of steps depend on it.
 */
#include "system/ui/layout/tests/RandomScripts.hpp"

#include "system/ui/layout/tests/SolverScript.hpp"

#include <cmath>
#include <random>
#include <vector>

namespace sys::ui::layout::testing {
namespace {

// Picked from with `pick(0, 2)` for both constraints and edits, so the length and those bounds
// must change together.
constexpr double optionalPriorities[] = {250, 500, 750};

// What `value` means depends on the kind: the new constant for `replace`, the priority for
// `addEdit`, the suggested number for `suggest`.
ScriptStep step(ScriptStep::Kind kind, std::size_t index = 0, double value = 0.0) {
    ScriptStep made;
    made.kind = kind;
    made.index = index;
    made.value = value;
    return made;
}

class RandomSteps {
public:
    RandomSteps(std::uint64_t seed, std::uint64_t number, bool withLarge)
        : withLarge_(withLarge) {
        // All 64 bits of both: a seed sequence keeps 32 bits of each value.
        std::seed_seq sequence{
            static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
            static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(number >> 32)};
        random_.seed(sequence);
    }

    // With large scripts, one in four is large, where rounding builds up over many more pivots.
    std::size_t variableCount() {
        // The draw comes before the test of `withLarge_`, so it is used up either way: a script
        // that does not come out large is the same with and without the flag.
        large_ = pick(0, 3) == 0 && withLarge_;
        return static_cast<std::size_t>(large_ ? pick(25, 40) : pick(2, 9));
    }
    // Reads `large_`, so `variableCount()` has to be called first.
    int stepCount() { return large_ ? pick(100, 160) : pick(12, 36); }

    void runOne(ScriptRunner& runner) {
        // A large script mostly adds, so that its constraints come to outnumber its variables.
        const int choice = large_ && pick(0, 1) == 0 ? 0 : pick(0, 99);
        // Both lists are taken before the step and hold indices into `runner.constraints()`.
        // Required ones are a subset of the held ones.
        std::vector<std::size_t> held = heldConstraints(runner);
        std::vector<std::size_t> required = heldRequired(runner);
        // With nothing held the step is always an addition, which keeps `any(held)` below from
        // meeting an empty list. In a large script about 70% of steps land here: the half forced
        // to 0, and 40% of the rest.
        if (choice < 40 || held.empty()) {
            add(runner, randomConstraint(runner.variableCount()));
        } else if (choice < 50 && !required.empty()) {
            add(runner, impliedBy(runner, required));
        } else if (choice < 58 && !required.empty()) {
            add(runner, contradicting(runner, required));
        } else if (choice < 68) {
            // Also takes choices 40 to 57 when no required constraint is held: a choice of 45 then
            // fails both tests above and removes a constraint.
            runner.run(step(ScriptStep::Kind::remove, any(held)));
        } else if (choice < 88) {
            // Choices 68 to 75 make a small step, 76 to 87 a jump.
            replace(runner, any(held), choice < 76);
        } else {
            edit(runner);
        }
        runner.run(step(ScriptStep::Kind::update));
    }

private:
    // Both bounds are included, and `low` must not exceed `high`.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // `items` must not be empty, or the upper bound would be -1.
    std::size_t any(const std::vector<std::size_t>& items) {
        return items[static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1))];
    }

    static std::vector<std::size_t> heldConstraints(const ScriptRunner& runner) {
        std::vector<std::size_t> held;
        for (std::size_t i = 0; i < runner.constraints().size(); ++i) {
            if (runner.isHeld(i)) {
                held.push_back(i);
            }
        }
        return held;
    }

    static std::vector<std::size_t> heldRequired(const ScriptRunner& runner) {
        std::vector<std::size_t> required;
        for (std::size_t i : heldConstraints(runner)) {
            if (runner.constraints()[i].isRequired()) {
                required.push_back(i);
            }
        }
        return required;
    }

    // A constant as layouts have them: a whole number, or one with three decimals.
    double constant(int range) {
        return pick(0, 2) == 0 ? pick(-range * 1000, range * 1000) / 1000.0 : pick(-range, range);
    }

    ScriptConstraint randomConstraint(std::size_t variableCount) {
        // Repeated entries weight the draw: 1 comes up three times in eleven, -1 twice.
        static constexpr double coefficients[] = {-2, -1, -1, -0.5, 0.5, 1, 1, 1, 1.5, 2, 4};
        ScriptConstraint constraint;
        constraint.priority =
            pick(0, 9) < 4 ? Strength::requiredPriority : optionalPriorities[pick(0, 2)];
        // The cast relies on the three relations being numbered 0 to 2.
        constraint.relation = static_cast<Relation>(pick(0, 2));
        constraint.constant = constant(120);
        const int terms = pick(1, 3);
        for (int t = 0; t < terms; ++t) {
            // The same variable may be drawn more than once, and its terms are not merged.
            // Coefficients 1 and -1 on one variable cancel, which leaves a constraint on the
            // constant alone.
            constraint.terms.emplace_back(
                static_cast<std::size_t>(pick(0, static_cast<int>(variableCount) - 1)),
                coefficients[pick(0, 10)]);
        }
        return constraint;
    }

    // `factor·constraint`, whose relation turns round with a negative factor.
    static void scale(ScriptConstraint& constraint, double factor) {
        constraint.constant *= factor;
        for (auto& term : constraint.terms) {
            term.second *= factor;
        }
        // For example, `x - 3 <= 0` times -2 becomes `-2x + 6 >= 0`. An equality holds under
        // either sign and keeps its relation.
        if (factor < 0.0 && constraint.relation != Relation::equal) {
            constraint.relation = constraint.relation == Relation::lessThanOrEqual
                                      ? Relation::greaterThanOrEqual
                                      : Relation::lessThanOrEqual;
        }
    }

    // A required constraint that the held ones imply: a multiple of one, plus a multiple of a
    // held equality, an inequality sometimes loosened.
    ScriptConstraint impliedBy(const ScriptRunner& runner, const std::vector<std::size_t>& held) {
        static constexpr double factors[] = {2, -1, 0.5, 1, -2, 3};
        ScriptConstraint implied = runner.constraints()[any(held)];
        scale(implied, factors[pick(0, 5)]);
        std::vector<std::size_t> equalities;
        for (std::size_t i : held) {
            if (runner.constraints()[i].relation == Relation::equal) {
                equalities.push_back(i);
            }
        }
        // An equality's expression is zero wherever it holds, so adding a multiple of it leaves
        // the implied relation true. The terms are appended as they are, even when both
        // constraints share variables.
        if (!equalities.empty() && pick(0, 1) == 0) {
            ScriptConstraint equality = runner.constraints()[any(equalities)];
            scale(equality, factors[pick(0, 5)]);
            implied.constant += equality.constant;
            implied.terms.insert(implied.terms.end(), equality.terms.begin(), equality.terms.end());
        }
        if (implied.relation != Relation::equal && pick(0, 1) == 0) {
            // `e <= 0` implies `e - d <= 0` for d ≥ 0, and `e >= 0` implies `e + d >= 0`.
            const double loosening = pick(0, 20);
            implied.constant +=
                implied.relation == Relation::lessThanOrEqual ? -loosening : loosening;
        }
        return implied;
    }

    // A required constraint that contradicts one held: the same terms kept off its bound.
    ScriptConstraint contradicting(const ScriptRunner& runner,
                                   const std::vector<std::size_t>& held) {
        ScriptConstraint contradiction = runner.constraints()[any(held)];
        // From 0.25 to 10 in quarters, never zero: a zero gap would leave a constraint that can
        // hold together with the first.
        const double gap = pick(1, 40) / 4.0;
        switch (contradiction.relation) {
        case Relation::equal:
            contradiction.constant += pick(0, 1) == 0 ? gap : -gap;
            break;
        case Relation::lessThanOrEqual: // e <= 0 against e - gap >= 0
            contradiction.relation = Relation::greaterThanOrEqual;
            contradiction.constant -= gap;
            break;
        case Relation::greaterThanOrEqual: // e >= 0 against e + gap <= 0
            contradiction.relation = Relation::lessThanOrEqual;
            contradiction.constant += gap;
            break;
        }
        // The contradiction survives scaling. With `x - 10 <= 0` held and a gap of 2.5, the result
        // is `x - 12.5 >= 0`, or `-0.5x + 6.25 <= 0` after the factor -0.5.
        scale(contradiction, pick(0, 1) == 0 ? 1.0 : -0.5);
        return contradiction;
    }

    void add(ScriptRunner& runner, ScriptConstraint constraint) {
        ScriptStep addition = step(ScriptStep::Kind::add);
        addition.constraint = std::move(constraint);
        runner.run(addition);
    }

    // A small step of the constant, or a jump of 10³ to 10⁵ either way.
    void replace(ScriptRunner& runner, std::size_t constraint, bool small) {
        // The jump's exponent runs from 3.0 to 5.0 in tenths, so its sizes spread evenly over the
        // orders of magnitude. A small step may be 0, which replaces the constant with itself.
        const double shift = small
                                 ? pick(-20, 20)
                                 : (pick(0, 1) == 0 ? 1 : -1) * std::pow(10.0, pick(30, 50) / 10.0);
        // The step carries the whole new constant, not the shift.
        runner.run(step(ScriptStep::Kind::replace, constraint,
                        runner.constraints()[constraint].constant + shift));
    }

    // An edit variable added with a suggestion, a new suggestion, or the edit removed.
    void edit(ScriptRunner& runner) {
        const auto variable =
            static_cast<std::size_t>(pick(0, static_cast<int>(runner.variableCount()) - 1));
        // An edited variable loses its edit one time in four and otherwise gets a new suggestion.
        if (runner.isEdited(variable) && pick(0, 3) == 0) {
            runner.run(step(ScriptStep::Kind::removeEdit, variable));
            return;
        }
        if (!runner.isEdited(variable)) {
            // The edit is added before the suggestion below, so a suggestion always goes to a
            // variable that has one. Its priority is never the required one.
            runner.run(step(ScriptStep::Kind::addEdit, variable, optionalPriorities[pick(0, 2)]));
        }
        // One suggestion in five is a whole number up to 100000 either way; the others stay within
        // 150.
        const double value = pick(0, 4) == 0 ? pick(-100000, 100000) : constant(150);
        runner.run(step(ScriptStep::Kind::suggest, variable, value));
    }

    std::mt19937_64 random_;
    const bool withLarge_;
    // Set by `variableCount()`, then read by `stepCount()` and `runOne()`.
    bool large_ = false;
};

} // namespace

std::string randomTranscript(std::uint64_t seed, std::uint64_t number, bool withLarge) {
    RandomSteps steps(seed, number, withLarge);
    // Creating the runner also settles whether the script is large, so this line must stay ahead
    // of `stepCount()`.
    ScriptRunner runner(steps.variableCount());
    for (int count = steps.stepCount(); count > 0; --count) {
        steps.runOne(runner);
    }
    return runner.transcript();
}

} // namespace sys::ui::layout::testing
