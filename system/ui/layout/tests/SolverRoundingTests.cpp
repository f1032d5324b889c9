// Systems on which rounding in the tableau once decided the answer. A required constraint
// whose search for a solution ended with its artificial variable outside the basis, a residual
// of 1.5·10⁻⁸ in the objective, was refused, and its marker was released while rows still
// named it: the next search read the objective record of a symbol that was basic by then. And
// a required equality that only repeats those held, added after a constant moved by 10⁴, was
// refused for a residual of 1.2·10⁻⁸ against an absolute 10⁻⁸.
#include "system/ui/layout/Solver.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sys::ui::layout {
namespace {

Constraint at(Constraint constraint, double priority) {
    return constraint.withStrength(Strength{priority});
}

std::vector<Variable> variables(int count) {
    std::vector<Variable> made;
    for (int i = 0; i < count; ++i) {
        made.emplace_back("x" + std::to_string(i));
    }
    return made;
}

void expectHolds(const Constraint& constraint, double tolerance) {
    const double value = constraint.expression().value();
    switch (constraint.relation()) {
    case Relation::equal:
        EXPECT_NEAR(value, 0.0, tolerance) << constraint.description();
        break;
    case Relation::lessThanOrEqual:
        EXPECT_LE(value, tolerance) << constraint.description();
        break;
    case Relation::greaterThanOrEqual:
        EXPECT_GE(value, -tolerance) << constraint.description();
        break;
    }
}

void expectRequiredHold(const std::vector<Constraint>& held, double tolerance) {
    for (const auto& constraint : held) {
        if (constraint.strength().isRequired()) {
            expectHolds(constraint, tolerance);
        }
    }
}

// Constraints numbered in the order they are added, as a script of steps names them: each can be
// removed or given a new constant by its number, and the required ones held are checked at the
// end.
struct NumberedScript {
    Solver solver;
    std::vector<Constraint> made;
    std::vector<bool> held;

    void add(const Constraint& constraint) {
        made.push_back(constraint);
        held.push_back(solver.addConstraint(constraint));
    }
    void remove(std::size_t index) {
        solver.removeConstraint(made[index]);
        held[index] = false;
    }
    void replace(std::size_t index, double constant) {
        const Constraint& before = made[index];
        const Constraint after(Expression(before.expression().terms(), constant), before.relation(),
                               before.strength());
        held[index] = solver.replaceConstraint(before, after);
        made[index] = after;
    }
    std::vector<Constraint> heldConstraints() const {
        std::vector<Constraint> kept;
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (held[i]) {
                kept.push_back(made[i]);
            }
        }
        return kept;
    }
};

// 91 constraints on 35 variables, one after the other. The 76th, the 84th and the 91st
// contradict the required constraints before them (by 3.5, 5 and 9 in the least total
// violation); the 90th does not. Rounding in the tableau grows to 10⁻⁷ in its coefficients:
// a search for the 84th once pivoted on a coefficient of that size and took it.
TEST(SolverRounding, ManyConstraintsWithConflictsAmongThemAreAnsweredAsTheyHold) {
    const std::vector<Variable> x = variables(35);
    const std::vector<Constraint> constraints = {
        at(x[22] + 2.355 == 0, 250),
        at(x[17] + 34.394 == 0, 250),
        at(x[4] - 10.778 == 0, 250),
        at(-x[32] + 2 * x[10] + 5.066 <= 0, 750),
        at(x[14] - 9.029 == 0, 250),
        -x[29] + x[18] + 0.5 * x[5] + 48 >= 0,
        at(x[29] + 7.787 == 0, 250),
        0.5 * x[23] - 2 * x[22] - 26 <= 0,
        0.25 * x[23] - x[22] - 13 <= 0,
        -2 * x[3] + 0.5 * x[18] + 71 >= 0,
        -x[3] - 0.5 * x[18] - 2 * x[31] - 52 <= 0,
        -0.5 * x[15] - x[16] - 0.5 * x[20] - 24 <= 0,
        -0.5 * x[15] - x[16] - 0.5 * x[20] + 2 * x[17] - x[3] + 2 * x[32] + 107 <= 0,
        at(x[26] + 5.552 == 0, 250),
        at(2 * x[5] + 2 * x[8] + 42.41 >= 0, 500),
        at(x[16] + 46.028 == 0, 250),
        x[10] - x[29] + 0.5 * x[4] + 20 == 0,
        at(2 * x[14] + x[32] - 3.326 <= 0, 500),
        at(-x[4] - x[17] + 11.857 == 0, 750),
        at(2 * x[4] + 5.92 == 0, 750),
        x[12] + 0.5 * x[30] - 4.5 <= 0,
        at(-x[28] + 2 * x[23] - 57.939 >= 0, 750),
        at(x[20] + 2 * x[24] - 54.055 >= 0, 500),
        0.5 * x[19] + 6.5 >= 0,
        at(-x[32] - x[8] - 38.56 >= 0, 750),
        0.5 * x[3] - x[32] - 73.5 <= 0,
        -1.5 * x[3] - x[32] + x[29] - 60.5 <= 0,
        at(x[4] + 2.518 == 0, 750),
        at(x[34] + 32.873 == 0, 250),
        x[29] + 2 * x[14] - 117 <= 0,
        at(2 * x[0] - x[18] - 56.532 >= 0, 500),
        at(x[2] + 43.385 == 0, 750),
        -2 * x[23] + 2 * x[20] - 6 == 0,
        at(x[3] + 15.507 == 0, 250),
        at(x[21] - 25.672 == 0, 250),
        -2 * x[8] - 68 <= 0,
        -2 * x[8] - x[14] - 2 * x[15] + 48 <= 0,
        at(x[32] + 15.553 == 0, 250),
        -2 * x[18] - 2 * x[34] + 1 >= 0,
        at(-x[25] - x[23] + 7.891 == 0, 500),
        -x[27] + 0.5 * x[33] + 0.5 * x[16] + 27 <= 0,
        at(x[10] + 2 * x[23] - 3.161 <= 0, 500),
        at(x[32] + 2 * x[31] + 14.249 >= 0, 750),
        at(-x[28] + 11.341 == 0, 500),
        x[12] - 2 * x[28] + 63 == 0,
        at(x[15] - x[24] - 54.232 == 0, 750),
        x[29] - x[16] + x[34] - 23 >= 0,
        -2 * x[12] + 2 * x[15] - 104 <= 0,
        at(x[18] + 2.496 == 0, 250),
        -x[9] - 23 >= 0,
        at(2 * x[1] + 2 * x[9] - 20.061 <= 0, 500),
        0.5 * x[1] - 2 * x[8] + 2 * x[20] - 1.5 <= 0,
        x[0] + 51 >= 0,
        at(x[5] + 0.137 == 0, 250),
        at(2 * x[25] + 14.029 == 0, 500),
        -1.25 * x[3] + 31.25 <= 0,
        1.5 * x[3] - 37.5 >= 0,
        at(-x[1] + 2 * x[33] + 1.008 == 0, 250),
        at(-x[23] + 49.887 == 0, 250),
        at(-x[19] + x[30] - 12.882 <= 0, 250),
        at(x[27] + 2.17 == 0, 250),
        -2 * x[31] - 2 * x[3] - x[3] + 19 <= 0,
        at(-x[33] + x[30] + 50.123 == 0, 500),
        2 * x[29] - 68 >= 0,
        at(-x[32] + 50.946 == 0, 500),
        0.5 * x[22] - x[7] + x[10] + 21 == 0,
        at(x[17] + x[10] + 6.236 == 0, 500),
        2.5 * x[20] + 5 * x[17] + 97.5 <= 0,
        -x[31] - 2 * x[31] + 0.5 * x[18] - 113 >= 0,
        at(-x[22] - x[23] + 8.965 == 0, 250),
        2 * x[2] - 4 * x[1] + 140 >= 0,
        -2 * x[34] + 0.5 * x[23] + 10 >= 0,
        at(x[20] - 18.419 == 0, 250),
        at(-x[28] - 38.216 >= 0, 250),
        at(-x[10] - x[15] - 35.483 >= 0, 750),
        8 * x[18] + 12 * x[34] - x[23] - 38 >= 0,
        0.5 * x[7] - 2 * x[8] - 75 == 0,
        -6 * x[8] + 1.5 * x[21] - 183 >= 0,
        -2 * x[8] + 0.5 * x[21] - 61 >= 0,
        at(x[12] - 30.651 == 0, 250),
        at(2 * x[2] - x[17] + 45.823 <= 0, 750),
        -2 * x[8] + 0.5 * x[26] + 0.5 * x[31] - 41.5 <= 0,
        2 * x[3] + 2 * x[24] + 0.5 * x[15] - 98.5 >= 0,
        -0.5 * x[29] - 1.5 * x[18] + 0.25 * x[5] - 2 * x[34] + 30 <= 0,
        -x[24] - 10 <= 0,
        x[16] + 22 >= 0,
        at(x[24] - 40.242 == 0, 250),
        at(2 * x[14] + 2 * x[17] + 13.638 >= 0, 500),
        -x[14] - 2 * x[15] + 116 <= 0,
        2 * x[0] + 63 <= 0,
        x[2] - 2 * x[1] + 79 <= 0,
    };
    Solver solver;
    solver.setConflictHandler([](const Conflict&) {});
    std::vector<Constraint> held;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const bool added = solver.addConstraint(constraints[i]);
        EXPECT_EQ(added, i != 75 && i != 83 && i != 90)
            << i << ": " << constraints[i].description();
        if (added) {
            held.push_back(constraints[i]);
        }
    }
    solver.updateVariables();
    expectRequiredHold(held, 1e-4); // the values carry 10⁻⁵ of rounding by the end
}

// After a required inequality's constant moves by 10⁴, an equality that the held constraints
// leave room for is added.
TEST(SolverRounding, AnEqualityAfterAConstantMovedFarIsHeld) {
    const std::vector<Variable> x = variables(42);
    std::vector<Constraint> held = {
        -x[41] - x[9] + x[20] - 40 <= 0,
        0.5 * x[29] - x[12] + 39.5 <= 0,
        0.5 * x[29] - x[12] + x[28] + x[2] + 2 * x[16] - 6.5 <= 0,
        at(x[2] - 12.925 == 0, 250),
        2 * x[24] + 0.5 * x[3] - 2 * x[28] - 105 <= 0,
        at(x[30] + x[18] + 52.77 == 0, 250),
        at(2 * x[23] - 17.895 >= 0, 750),
        -x[16] - x[24] - x[26] + 45 >= 0,
        at(2 * x[33] - 32.105 == 0, 500),
        at(2 * x[26] + 15.75 <= 0, 500),
        x[24] + 0.5 * x[39] + x[25] - 68 == 0,
        at(-x[39] + 22.324 == 0, 750),
        2 * x[30] + x[16] - 2 * x[33] - 4 >= 0,
        at(x[15] - 59.157 >= 0, 750),
        at(x[18] - 26.112 == 0, 250),
        -2 * x[25] + x[3] + x[15] + 62 == 0,
        0.5 * x[34] - x[30] - 2 * x[16] + 40 >= 0,
        at(x[40] - 45.903 == 0, 750),
        -3 * x[33] + 6 * x[20] + 3 * x[23] - 192 <= 0,
        at(-x[20] - x[41] - 23.166 <= 0, 250),
        at(x[10] - 31.564 == 0, 250),
        -x[39] + 53 >= 0,
        0.5 * x[20] - x[25] - x[40] - 42 >= 0,
        -2 * x[10] + 2 * x[34] - 2 * x[25] + 68 <= 0,
        0.5 * x[33] - x[3] + x[41] + 20 <= 0,
        at(x[28] + 7.596 == 0, 250),
        x[26] - x[41] + 12 <= 0,
        at(x[9] - 1.855 == 0, 250),
        at(x[39] + 22.228 == 0, 250),
        at(x[30] - 17.935 <= 0, 500),
        at(-x[34] - 6.665 <= 0, 750),
        -x[40] + x[25] - 51 >= 0,
        -x[41] + x[39] - 25 >= 0,
        0.5 * x[10] - x[40] - 81 <= 0,
    };
    Solver solver;
    for (const auto& constraint : held) {
        ASSERT_TRUE(solver.addConstraint(constraint)) << constraint.description();
    }
    const Constraint moved(Expression(held[32].expression().terms(), -10025.0), held[32].relation(),
                           held[32].strength());
    ASSERT_TRUE(solver.replaceConstraint(held[32], moved));
    held[32] = moved;
    const Constraint equality = -4 * x[25] + 2 * x[3] + 2 * x[15] + 124 == 0;
    std::vector<Conflict> conflicts;
    solver.setConflictHandler([&](const Conflict& conflict) { conflicts.push_back(conflict); });
    EXPECT_TRUE(solver.addConstraint(equality));
    EXPECT_TRUE(conflicts.empty());
    held.push_back(equality);
    solver.updateVariables();
    expectRequiredHold(held, 1e-6);
}

// 37 steps on 34 variables, among them a suggestion of 84,325 and constants moved by 10³ and 10⁴.
// Without a floor on a pivot's coefficient the simplex pivoted on one of rounding's size (near
// 10⁻⁸), the values grew past 10¹² and held required constraints ended off by 10⁶.
TEST(SolverRounding, NoPivotIsTakenOnACoefficientOfRoundingSize) {
    const std::vector<Variable> x = variables(34);
    NumberedScript script;
    script.solver.setConflictHandler([](const Conflict&) {});
    script.add(2 * x[33] + 2 * x[30] - x[26] - 73.02 == 0);
    script.add(at(4 * x[10] + 0.5 * x[8] + 0.5 * x[29] - 41 >= 0, 250));
    script.add(at(-x[23] + 1.5 * x[4] - 21.359 == 0, 500));
    script.add(at(x[11] + 4 * x[25] + 28.735 >= 0, 750));
    script.add(at(-x[5] + 1.5 * x[15] - 96.003 <= 0, 250));
    script.solver.updateVariables();
    script.solver.addEditVariable(x[3], Strength{500});
    script.solver.suggestValue(x[3], 84325);
    script.add(x[31] - x[15] - 24 == 0);
    script.remove(3);
    script.add(at(-2 * x[4] + x[2] - 70.871 == 0, 750));
    script.add(x[30] + 4 * x[6] + x[22] + 53.813 >= 0);
    script.add(at(-x[32] + x[2] + x[10] + 28 >= 0, 750));
    script.add(at(1.5 * x[17] - 2 * x[5] + 13 <= 0, 750));
    script.add(4 * x[10] - x[2] - 0.5 * x[15] - 93 <= 0);
    script.add(at(x[15] + x[17] - 2 * x[26] + 13 == 0, 750));
    script.add(at(-0.5 * x[30] + 2 * x[6] - x[3] - 77 <= 0, 750));
    script.add(at(x[33] + 2 * x[26] + 37 >= 0, 750));
    script.add(-0.25 * x[16] - 46.041 <= 0);
    script.add(at(-x[0] + x[24] - 40.894 >= 0, 250));
    script.add(at(0.5 * x[31] - 0.5 * x[5] + 96 <= 0, 750));
    script.add(at(x[30] - 46 >= 0, 500));
    script.add(at(1.5 * x[16] + 1.5 * x[0] + 47.615 <= 0, 750));
    script.add(x[19] - 90.25 == 0);
    script.add(at(-x[2] - x[6] - 16 >= 0, 250));
    script.replace(11, -2498.88643150958);
    script.add(at(4 * x[26] - x[15] + 2 * x[23] + 1 == 0, 500));
    script.add(-x[32] + 2 * x[31] + 79.363 <= 0);
    script.replace(0, -39883.73705534969);
    script.add(at(-2 * x[5] + 2 * x[19] + x[22] + 84 >= 0, 250));
    script.remove(4);
    script.add(-2 * x[32] + 0.5 * x[4] + 7.185 == 0);
    script.add(-2 * x[30] - x[10] - 16 >= 0);
    script.remove(21);
    script.add(at(2 * x[24] + 0.5 * x[29] - x[4] - 9 <= 0, 500));
    script.add(2 * x[26] + 17 == 0);
    script.add(at(0.5 * x[17] + 6 <= 0, 500));
    script.add(x[17] - 0.5 * x[17] - 0.5 * x[8] - 89 == 0);
    script.solver.updateVariables();
    expectRequiredHold(script.heldConstraints(), 1e-4);
}

// 28 steps on 33 variables. The last, a required equality, is met with the search's artificial
// variable at zero in the basis, and its row was solved for the first restricted symbol it
// named, whatever that one's coefficient: with one of rounding's size the optional constraints
// at 500 and 250 came out violated by 925 and 593, where a solution that meets them all exists.
TEST(SolverRounding, AnArtificialVariableAtZeroGivesWayToItsLargestCoefficient) {
    const std::vector<Variable> x = variables(33);
    NumberedScript script;
    script.solver.setConflictHandler([](const Conflict&) {});
    script.add(at(x[29] + x[8] - 116.781 == 0, 750));
    script.add(at(-0.5 * x[27] + 4 * x[25] + x[19] - 93 <= 0, 250));
    script.add(at(1.5 * x[9] + 2 * x[3] - 73 <= 0, 750));
    script.add(at(x[29] + 70 <= 0, 500));
    script.add(at(x[31] - x[27] - 97 >= 0, 250));
    script.add(at(0.5 * x[10] - 7 <= 0, 750));
    script.add(at(0.5 * x[17] - x[18] + 4 * x[19] + 80.449 >= 0, 750));
    script.add(4 * x[15] - x[29] - 55.024 == 0);
    script.add(-x[1] - 4 * x[27] - 1.5 * x[25] + 28.271 == 0);
    script.add(at(-2 * x[25] + 62 >= 0, 750));
    script.add(at(x[9] - 0.5 * x[25] + x[17] + 38.605 >= 0, 250));
    script.add(x[24] + 4 * x[31] - 0.5 * x[4] - 14.44 <= 0);
    script.add(at(1.5 * x[4] + 69 == 0, 250));
    script.add(1.5 * x[3] + 0.5 * x[31] + 1.5 * x[6] - 93.567 == 0);
    script.add(at(1.5 * x[24] + x[3] + 0.5 * x[8] - 84.961 >= 0, 500));
    script.add(at(4 * x[8] + x[0] - x[29] + 100 == 0, 750));
    script.add(at(-x[0] + x[15] - x[19] + 27 == 0, 500));
    script.add(at(x[27] - 87.402 <= 0, 250));
    script.add(at(-x[18] - 53 == 0, 750));
    script.remove(1);
    script.add(at(x[10] + x[3] + 94 <= 0, 750));
    script.add(-0.5 * x[9] - x[18] + x[29] - 3 == 0);
    script.add(x[6] + 0.5 * x[19] - 31.384 == 0);
    script.add(at(1.5 * x[31] - 2 * x[9] - 30.622 == 0, 750));
    script.replace(21, -4012.4557055349733);
    script.replace(20, -1261.9254117941675);
    script.add(3 * x[6] + 1.5 * x[19] - 3 * x[1] - 12 * x[27] - 4.5 * x[25] - 11952.55411660492 ==
               0);
    script.solver.updateVariables();
    const std::vector<Constraint> held = script.heldConstraints();
    expectRequiredHold(held, 1e-4); // constants of 10⁴, rounding of 10⁻⁵
    for (const auto& constraint : held) {
        if (constraint.strength().priority <= 500) {
            expectHolds(constraint, 1e-4);
        }
    }
}

} // namespace
} // namespace sys::ui::layout
