/*
 * Checks the constraint solver through its public calls: adding, removing and replacing
 * constraints, editing variables, refusing contradictions and stopping on misuse. Two table-driven
 * suites build their constraints from a fresh set of variables and compare the solved values or
 * the conflict report with the row's. The tests after them each follow one solver, or several
 * sharing handles, through a sequence of changes. Solving shows in a variable after
 * updateVariables, so a check of a value comes after that call. Constraints written with plain
 * operators are required, and those wrapped in at() are optional and may give way.
 */
#include "system/ui/layout/Solver.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui::layout {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

// Absolute, not relative: near 1,000, about the size of the largest values here, neighbouring
// doubles lie roughly 1e-13 apart, so this leaves room for rounding to add up over long chains.
constexpr double tolerance = 1e-9;

// Turns a required constraint into an optional one. The priority must lie in the range Strength
// accepts: 0 and 1001 stop the program, as the death test at the end shows.
Constraint at(Constraint constraint, double priority) {
    return constraint.withStrength(Strength{priority});
}

// Each test makes its own set, so no value carries over from one case to the next. The table's
// functions take it by const reference, yet the solved values show in it, because the constraints
// refer to the same variables.
struct Variables {
    Variable x{"x"};
    Variable y{"y"};
    Variable z{"z"};
};

struct SystemCase {
    std::string name;
    // A function rather than a list, because the table is built before the test that owns the
    // variables runs.
    std::function<std::vector<Constraint>(const Variables&)> constraints;
    double x;
    double y;
};

class SolverSystems : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SolverSystems, SolvesToTheExpectedValues) {
    Variables v;
    Solver solver;
    // Constraints go in one at a time in the row's order, so a row also fixes the order the solver
    // meets them in.
    for (const auto& constraint : GetParam().constraints(v)) {
        EXPECT_TRUE(solver.addConstraint(constraint)) << constraint.description();
    }
    solver.updateVariables();
    EXPECT_NEAR(v.x.value(), GetParam().x, tolerance);
    EXPECT_NEAR(v.y.value(), GetParam().y, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolverSystems,
    ::testing::Values(SystemCase{"equalities",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // The relation comes before the value it depends on: y
                                     // follows x to 10 + 5 = 15 once x is fixed.
                                     return {v.y == v.x + 5, v.x == 10};
                                 },
                                 10, 15},
                      SystemCase{"coefficients",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // Neither constraint fixes a variable alone; together they
                                     // give 3x = 30, so x is 10 and y is 20.
                                     return {2 * v.x == v.y, v.x + v.y == 30};
                                 },
                                 10, 20},
                      SystemCase{"inequalitiesBoundAnOptionalPull",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // The pull to 50 stops at the required bound of 20. For y the
                                     // bound is 20 - 100 = -80, so even a pull of priority 1
                                     // reaches -5.
                                     return {v.x >= 10, v.x <= 20, at(v.x == 50, 500),
                                             at(v.y == -5, 1), v.y >= v.x - 100};
                                 },
                                 20, -5},
                      SystemCase{"inequalityOnTwoVariables",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // Both wishes need 160 of the 100 allowed. The stronger one
                                     // is met in full and y gets the 20 left over.
                                     return {v.x + v.y <= 100, at(v.x == 80, 750),
                                             at(v.y == 80, 250)};
                                 },
                                 80, 20},
                      SystemCase{"higherPriorityWins",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // The weak link between y and x costs nothing to meet, as y
                                     // has no other wish, so it follows x to 10.
                                     return {at(v.x == 20, 250), at(v.x == 10, 750),
                                             at(v.y == v.x, 1)};
                                 },
                                 10, 10},
                      SystemCase{"manyLowerPrioritiesDoNotOutweighAHigherOne",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // Priorities rank, they do not add up: three wishes at 750
                                     // would outweigh a single 751 if they were summed as weights.
                                     // Here x stays at 10, though that misses three wishes by 10
                                     // each, and y is 3 * 10 = 30.
                                     return {at(v.x == 20, 750), at(v.x == 20, 750),
                                             at(v.x == 20, 750), at(v.x == 10, 751),
                                             at(v.y == 3 * v.x, 750)};
                                 },
                                 10, 30},
                      SystemCase{"samePriorityMinimisesTheTotalViolation",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // At x = 20 the violations add up to 10, at 15 to 5 + 5 + 5 =
                                     // 15 and at 10 to 20, so 20 wins. Minimising squares instead
                                     // would give the mean, about 16.7.
                                     return {at(v.x == 10, 500), at(v.x == 20, 500),
                                             at(v.x == 20, 500), v.y == 0};
                                 },
                                 20, 0},
                      SystemCase{"compressionBeatsHugging",
                                 [](const Variables& v) -> std::vector<Constraint> {
                                     // x is a width inside a 100-wide container with an intrinsic
                                     // 120
                                     return {v.x + v.y <= 100, v.y >= 0, at(v.x >= 120, 750),
                                             at(v.x <= 120, 250), at(v.y == 40, 100)};
                                 },
                                 100, 0}),
    [](const auto& info) { return info.param.name; });

// The contradiction has to come from required constraints, since optional ones give way and must
// not appear in the report.
struct ConflictCase {
    std::string name;
    // The constraints added first, then the required one that contradicts some of them.
    std::function<std::vector<Constraint>(const Variables&)> before;
    std::function<Constraint(const Variables&)> breaking;
    // Indexes into `before` of the constraints the report names.
    std::vector<std::size_t> conflicting;
    // The value of x after the refusal, before any of the conflicting constraints is removed.
    double x;
};

class SolverConflicts : public ::testing::TestWithParam<ConflictCase> {};

// Follows a refused constraint through its whole course: the report, the untouched solution, and a
// second attempt once the constraints in its way are gone.
TEST_P(SolverConflicts, BreaksTheAddedConstraintAndReportsTheOthersOnce) {
    Variables v;
    Solver solver;
    std::vector<Conflict> reports;
    // Takes the place of the default report to standard error and keeps each call, so the test can
    // count them.
    solver.setConflictHandler([&](const Conflict& conflict) { reports.push_back(conflict); });
    // The handles are kept because the later removals need the very constraints that were added;
    // building equal ones anew would give different handles.
    auto before = GetParam().before(v);
    for (const auto& constraint : before) {
        // Stops here on failure, because a refusal at this point would already have filed a report
        // and upset the count below.
        ASSERT_TRUE(solver.addConstraint(constraint));
    }
    Constraint breaking = GetParam().breaking(v);

    // The refusal is an ordinary result, not a programming error, so the call returns false and
    // the program goes on.
    EXPECT_FALSE(solver.addConstraint(breaking));

    EXPECT_FALSE(solver.hasConstraint(breaking));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].broken.sameAs(breaking));
    // Compared by description and in any order. The matcher also fails on extra entries, so a
    // constraint that has no part in the contradiction must not be named.
    std::vector<std::string> expected;
    for (auto index : GetParam().conflicting) {
        expected.push_back(before[index].description());
    }
    std::vector<std::string> named;
    for (const auto& constraint : reports[0].conflicting) {
        named.push_back(constraint.description());
    }
    EXPECT_THAT(named, UnorderedElementsAreArray(expected));
    EXPECT_THAT(reports[0].message(), HasSubstr(breaking.description()));
    // The refused attempt must leave no trace: x keeps the value the earlier constraints give it.
    solver.updateVariables();
    EXPECT_NEAR(v.x.value(), GetParam().x, tolerance);

    // The solver goes on: without the constraints it contradicted, the broken one fits.
    for (auto index : GetParam().conflicting) {
        EXPECT_TRUE(solver.removeConstraint(before[index]));
    }
    EXPECT_TRUE(solver.addConstraint(breaking));
    // Still the one report from the first attempt; the successful one files none.
    EXPECT_EQ(reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolverConflicts,
    ::testing::Values(ConflictCase{"equalities",
                                   [](const Variables& v) -> std::vector<Constraint> {
                                       // x == 10 and y == x together force y to 10. The z
                                       // constraint has no part in that, and the optional one at
                                       // 999 gives way however strong it is, so neither is named.
                                       return {v.x == 10, v.y == v.x, v.z == 3, at(v.y == 20, 999)};
                                   },
                                   [](const Variables& v) { return v.y == 20; },
                                   {0, 1},
                                   10},
                      ConflictCase{"inequalityAgainstEquality",
                                   [](const Variables& v) -> std::vector<Constraint> {
                                       // x >= 0 agrees with x <= 5, so x == 10 alone stands in the
                                       // way, although both constraints mention x.
                                       return {v.x >= 0, v.x == 10, v.y >= 5};
                                   },
                                   [](const Variables& v) { return v.x <= 5; },
                                   {1},
                                   10},
                      ConflictCase{"chainOfInequalities",
                                   [](const Variables& v) -> std::vector<Constraint> {
                                       // The first two force y to at least 15, above the 12 asked
                                       // for, though neither contradicts it alone. The pull to 0
                                       // leaves x on its bound of 10.
                                       return {v.x >= 10, v.y >= v.x + 5, v.z <= 100,
                                               at(v.y == 30, 500), at(v.x == 0, 100)};
                                   },
                                   [](const Variables& v) { return v.y <= 12; },
                                   {0, 1},
                                   10}),
    [](const auto& info) { return info.param.name; });

TEST(Solver, DefaultConflictReportGoesToStandardErrorAndTheProgramGoesOn) {
    Variable x("x");
    Solver solver;
    // No handler is set here, so the default one has to write the report.
    solver.addConstraint(x == 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(solver.addConstraint(x == 2));
    std::string written = ::testing::internal::GetCapturedStderr();
    // Descriptions gather everything on the left-hand side, so x == 1 reads as x - 1 == 0. Both
    // the earlier constraint and the refused one must appear.
    EXPECT_THAT(written, HasSubstr("x - 1 == 0"));
    EXPECT_THAT(written, HasSubstr("x - 2 == 0"));
    solver.updateVariables();
    EXPECT_EQ(x.value(), 1);
}

TEST(Solver, RedundantConstraintsAreKeptAndRemovedOneByOne) {
    Variable x("x");
    Variable y("y");
    Solver solver;
    Constraint first = x == 10;
    // Equal in content to the one before but a constraint of its own, so each has to be removed
    // separately.
    Constraint again = x == 10;
    Constraint sum = x + y == 30;
    Constraint implied = y == 20;
    Constraint looser = x >= 5;
    // The list ends with `first` once more. Adding a constraint that is already held succeeds but
    // does not count twice: below, one removal takes it out and the next returns false.
    for (const auto& constraint : {first, again, sum, implied, looser, first}) {
        EXPECT_TRUE(solver.addConstraint(constraint));
    }
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, tolerance);
    EXPECT_NEAR(y.value(), 20, tolerance);

    EXPECT_TRUE(solver.removeConstraint(first));
    EXPECT_FALSE(solver.removeConstraint(first));
    EXPECT_TRUE(solver.hasConstraint(again));
    // A weak pull that would move x as soon as nothing required held it, which shows that `again`
    // still does its work.
    solver.addConstraint(at(x == 0, 1));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, tolerance);

    EXPECT_TRUE(solver.removeConstraint(again));
    // Both must go before x can move, since x + y == 30 with y == 20 also fixes x at 10.
    EXPECT_TRUE(solver.removeConstraint(implied));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 5, tolerance); // only x >= 5 is left against the pull to 0
    EXPECT_NEAR(y.value(), 25, tolerance);
}

// Two required constraints that say the same thing: removing either leaves the other holding
// against optional constraints that pull elsewhere, in whichever order they were added.
TEST(Solver, RemovingOneOfTwoEquivalentRequiredConstraintsKeepsTheOther) {
    // Both orders matter because the second constraint adds nothing new when it arrives, so the
    // solver may hold the two in different ways.
    for (bool removeFirst : {true, false}) {
        SCOPED_TRACE(removeFirst ? "first removed" : "second removed");
        Variable x("x");
        Solver solver;
        Constraint single = x == 0;
        Constraint doubled = 2 * x == 0;
        ASSERT_TRUE(solver.addConstraint(single));
        ASSERT_TRUE(solver.addConstraint(doubled));
        // With neither constraint left x would go to -44, so a result of 0 proves that the
        // remaining one is in force.
        ASSERT_TRUE(solver.addConstraint(at(x == -44, 1)));
        ASSERT_TRUE(solver.removeConstraint(removeFirst ? single : doubled));
        solver.updateVariables();
        EXPECT_NEAR(x.value(), 0, tolerance);
    }

    // The same through a chain: the child's width fixed and half the parent's, the parent's
    // fixed to what that implies, both wishing for none.
    Variable parent("parent.width");
    Variable child("child.width");
    Solver solver;
    Constraint fixedChild = child == 50;
    // By the time parent == 100 arrives the first two already imply it, 50 / 0.5 being 100, so it
    // is redundant. It has to take over when the child's fixed width goes; otherwise both pulls
    // would bring the widths to 0.
    for (const auto& constraint : {fixedChild, child == 0.5 * parent, parent == 100,
                                   at(parent == 0, 250), at(child == 0, 250)}) {
        ASSERT_TRUE(solver.addConstraint(constraint)) << constraint.description();
    }
    ASSERT_TRUE(solver.removeConstraint(fixedChild));
    solver.updateVariables();
    EXPECT_NEAR(parent.value(), 100, tolerance);
    EXPECT_NEAR(child.value(), 50, tolerance);
}

TEST(Solver, SolversSharingConstraintsAndVariablesKeepTheirOwnBooks) {
    // A solver records where it keeps a handle in the handle while no other solver holds it;
    // the second solver, and any after the first is gone, must still find, move and remove
    // what they hold.
    Variable x("x");
    Variable y("y");
    Constraint fixX = x == 10;
    Constraint gap = y == x + 5;
    Constraint pull = at(y == 0, 10);
    auto first = std::make_unique<Solver>();
    Solver second;
    // Both solvers hold the same handles, and they go in alternately so that the two records of a
    // handle are made side by side.
    for (const auto& constraint : {fixX, gap, pull}) {
        ASSERT_TRUE(first->addConstraint(constraint));
        ASSERT_TRUE(second.addConstraint(constraint));
    }
    // Removing from the first moves the records behind it; the second keeps all three.
    ASSERT_TRUE(first->removeConstraint(fixX));
    EXPECT_FALSE(first->hasConstraint(fixX));
    EXPECT_TRUE(second.hasConstraint(fixX));
    EXPECT_TRUE(first->hasConstraint(pull));
    // Both solvers write to the same variables, so the values are those of whichever updated last
    // and have to be checked before the other updates. Without fixX the pull brings y to 0 and the
    // gap puts x at -5.
    first->updateVariables();
    EXPECT_NEAR(y.value(), 0, tolerance);
    EXPECT_NEAR(x.value(), -5, tolerance);
    second.updateVariables();
    EXPECT_NEAR(x.value(), 10, tolerance);
    EXPECT_NEAR(y.value(), 15, tolerance);

    // Once the first is gone a third takes the handles over, beside the second.
    first.reset();
    Solver third;
    // The gap is now held by the second and the third solver at once, while their values for x
    // differ.
    ASSERT_TRUE(third.addConstraint(gap));
    ASSERT_TRUE(third.addConstraint(x == 1));
    EXPECT_FALSE(third.hasConstraint(fixX));
    // The second solver's x moves to 20 through a new constraint in place of fixX; the third, with
    // x == 1, must not notice.
    ASSERT_TRUE(second.replaceConstraint(fixX, x == 20));
    // Removing the pull changes no value, as y is already fixed by required constraints; the point
    // is that the second solver can still find its record.
    ASSERT_TRUE(second.removeConstraint(pull));
    EXPECT_FALSE(second.hasConstraint(pull));
    second.updateVariables();
    EXPECT_NEAR(x.value(), 20, tolerance);
    EXPECT_NEAR(y.value(), 25, tolerance);
    third.updateVariables();
    EXPECT_NEAR(x.value(), 1, tolerance);
    EXPECT_NEAR(y.value(), 6, tolerance);
}

TEST(Solver, RemovingConstraintsLeavesTheSolutionOfThoseThatRemain) {
    // Required and optional constraints that fix every variable, interleaved with others that
    // pull elsewhere; once those are removed the values must be as if they never came.
    std::vector<Variable> v;
    for (int i = 0; i < 8; ++i) {
        v.emplace_back("v" + std::to_string(i));
    }
    // By themselves these settle v[0] to v[6]. v[7] has just a lower bound, v[6], and is expected
    // to rest on it.
    std::vector<Constraint> kept{v[0] == 4,
                                 v[1] >= v[0] + 3,
                                 at(v[1] == 0, 600),
                                 v[2] == 2 * v[1] - 1,
                                 at(v[3] == v[2], 300),
                                 v[4] + v[3] <= 50,
                                 at(v[4] == 100, 200),
                                 v[5] == v[4] - v[0],
                                 at(v[6] == 7, 1),
                                 v[7] >= v[6]};
    std::vector<Constraint> extra{at(v[0] == 90, 900), v[3] <= 5,       at(v[4] == -3, 999),
                                  v[7] >= 40,          v[6] <= v[1],    at(v[2] >= 60, 700),
                                  at(v[5] == 1, 400),  v[3] + v[4] >= 0};

    Solver solver;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(solver.addConstraint(kept[i]));
        // There are fewer extra constraints than kept ones, so the last two kept ones go in
        // without a partner.
        if (i < extra.size()) {
            ASSERT_TRUE(solver.addConstraint(extra[i])) << extra[i].description();
        }
    }
    // An edit that comes and goes must leave nothing behind either: its pull of v[6] to 1 outranks
    // the wish for 7 until it is removed.
    solver.addEditVariable(v[6], Strength{999});
    solver.suggestValue(v[6], 1);
    solver.removeEditVariable(v[6]);
    for (const auto& constraint : extra) {
        ASSERT_TRUE(solver.removeConstraint(constraint));
    }
    solver.updateVariables();

    // v[1] rests on 4 + 3, v[2] is 2 * 7 - 1 and v[3] follows it to 13. v[4] gets 50 - 13 = 37,
    // because its wish for 100 at 200 is weaker than v[3]'s at 300, and v[5] is 37 - 4.
    std::vector<double> expected{4, 7, 13, 13, 37, 33, 7, 7};
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(v[i].value(), expected[i], tolerance) << v[i].name();
    }
}

TEST(Solver, CuttingAndMendingAChainMovesOnlyWhatDependsOnTheCut) {
    // Views 10 apart from a fixed first one; each also weakly prefers a place 1,000 further
    // right. Cutting a link lets the views after it move to their preferences; mending it or
    // adding the cut links back in another order brings the chain back.
    constexpr int count = 30;
    std::vector<Variable> left;
    std::vector<Constraint> links;
    Solver solver;
    // A placeholder, overwritten in the first pass of the loop before it is added to the solver.
    Constraint anchor = Variable("unused") == 0;
    for (int i = 0; i < count; ++i) {
        left.emplace_back("left" + std::to_string(i));
        ASSERT_TRUE(solver.addConstraint(at(left[i] == 1'000 + 10 * i, 1)));
        if (i == 0) {
            anchor = left[0] == 0;
            ASSERT_TRUE(solver.addConstraint(anchor));
        } else {
            // links[i - 1] joins view i - 1 to view i, so an index into links is one less than the
            // view that follows the cut.
            links.push_back(left[i] == left[i - 1] + 10);
            ASSERT_TRUE(solver.addConstraint(links.back()));
        }
    }
    // Views from firstMoved on are expected at their preferred places, 1,000 further right;
    // `count` means that none has moved and 0 that all have.
    auto expectPositions = [&](int firstMoved, const std::string& step) {
        solver.updateVariables();
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(left[i].value(), (i >= firstMoved ? 1'000 : 0) + 10 * i, tolerance)
                << step << ", view " << i;
        }
    };
    expectPositions(count, "whole");
    ASSERT_TRUE(solver.removeConstraint(links[19])); // between views 19 and 20
    expectPositions(20, "cut at 20");
    ASSERT_TRUE(solver.removeConstraint(links[4]));
    // Views 5 to 19 now move as well, and those from 20 on stay where the first cut let them go.
    expectPositions(5, "cut at 5 and 20");
    ASSERT_TRUE(solver.addConstraint(links[19]));
    // Mending this link moves nothing: view 19 is at 1,190, and view 20 already stands 10 further
    // on at its preferred 1,200.
    expectPositions(5, "mended at 20");
    ASSERT_TRUE(solver.addConstraint(links[4]));
    expectPositions(count, "mended");
    ASSERT_TRUE(solver.removeConstraint(anchor));
    // The preferred places are 10 apart too, so without the anchor every link and every wish can
    // be met at once.
    expectPositions(0, "unanchored");
    ASSERT_TRUE(solver.addConstraint(anchor));
    expectPositions(count, "anchored again");
}

TEST(Solver, EditVariableFollowsSuggestionsWithinTheRequiredBounds) {
    // A split view: the divider is dragged, the panes keep their minimum widths.
    Variable divider("divider");
    Variable left("left");
    Variable right("right");
    Solver solver;
    // The two minimum widths hold the divider between 100 and 500 - 150 = 350. The optional pull
    // to 250 is its resting place.
    for (const auto& constraint : {left == divider, right == 500 - divider, left >= 100,
                                   right >= 150, at(divider == 250, 250)}) {
        ASSERT_TRUE(solver.addConstraint(constraint));
    }
    // Stronger than the resting pull at 250, so the divider follows the suggestions, yet optional,
    // so the minimum widths still win.
    solver.addEditVariable(divider, Strength{750});
    std::vector<double> positions;
    // 50 and 400 lie outside the bounds and come out as 100 and 350. The suggestions after them
    // show that the divider comes off either bound again.
    for (double suggestion : {200.0, 50.0, 400.0, 349.5, 120.0}) {
        solver.suggestValue(divider, suggestion);
        solver.updateVariables();
        positions.push_back(divider.value());
        EXPECT_NEAR(left.value() + right.value(), 500, tolerance);
    }
    // Compares without a tolerance, so the positions have to come out exactly.
    EXPECT_THAT(positions, ElementsAre(200.0, 100.0, 350.0, 349.5, 120.0));

    // The last suggestion, 120, goes with the edit, and the resting pull brings the divider back
    // to 250.
    solver.removeEditVariable(divider);
    EXPECT_FALSE(solver.hasEditVariable(divider));
    solver.updateVariables();
    EXPECT_NEAR(divider.value(), 250, tolerance);
}

TEST(Solver, ChainOfViewsIsLaidOutExactly) {
    // Views side by side, 8 apart, each at its preferred width unless the row is too long;
    // the last one is squeezed first because it hugs less tightly.
    constexpr int count = 40;
    std::vector<Variable> left;
    std::vector<Variable> width;
    Solver solver;
    for (int i = 0; i < count; ++i) {
        left.emplace_back("left" + std::to_string(i));
        width.emplace_back("width" + std::to_string(i));
        solver.addConstraint(width[i] >= 10);
        // Preferred widths run 20, 21, 22 and round again. The last view's wish is weaker than the
        // others', so any shortage falls on it first.
        solver.addConstraint(at(width[i] == 20 + i % 3, i + 1 == count ? 200 : 300));
        solver.addConstraint(i == 0 ? left[i] == 16 : left[i] == left[i - 1] + width[i - 1] + 8);
    }
    // The first 39 views take 13 * 63 = 819 and their gaps 39 * 8 = 312, so the last one starts at
    // 16 + 819 + 312 = 1,147. That leaves it 13 of its preferred 20, still above the minimum of
    // 10.
    Constraint edge = left.back() + width.back() <= 1'160;
    solver.addConstraint(edge);
    solver.updateVariables();
    double expectedLeft = 16;
    for (int i = 0; i < count; ++i) {
        double expectedWidth = i + 1 == count ? 1'160 - expectedLeft : 20 + i % 3;
        EXPECT_NEAR(left[i].value(), expectedLeft, tolerance) << i;
        EXPECT_NEAR(width[i].value(), expectedWidth, tolerance) << i;
        expectedLeft += expectedWidth + 8;
    }
    EXPECT_NEAR(width.back().value(), 13, tolerance);

    // With the edge gone nothing squeezes the last view, and it returns to its preferred width.
    solver.removeConstraint(edge);
    solver.updateVariables();
    EXPECT_NEAR(width.back().value(), 20, tolerance);
}

TEST(Solver, GridOfEqualCellsIsLaidOutExactly) {
    // A 10 × 10 grid in a 1,000 × 600 container: 10 apart, all cells the same size.
    constexpr int side = 10;
    Solver solver;
    std::vector<std::vector<Variable>> left(side), top(side), width(side), height(side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            left[row].emplace_back();
            top[row].emplace_back();
            width[row].emplace_back();
            height[row].emplace_back();
            // Taken after the four vectors have grown, since growing may move their elements; the
            // references serve this pass alone.
            auto& l = left[row][column];
            auto& t = top[row][column];
            solver.addConstraint(
                column == 0 ? l == 0 : l == left[row][column - 1] + width[row][column - 1] + 10);
            solver.addConstraint(
                row == 0 ? t == 0 : t == top[row - 1][column] + height[row - 1][column] + 10);
            // For the first cell this compares a variable with itself, which holds whatever the
            // value.
            solver.addConstraint(width[row][column] == width[0][0]);
            solver.addConstraint(height[row][column] == height[0][0]);
            // Rows and columns line up again: redundant, they hold already.
            if (row > 0) {
                solver.addConstraint(l == left[row - 1][column]);
            }
            if (column > 0) {
                solver.addConstraint(t == top[row][column - 1]);
            }
        }
    }
    // Ten widths and nine gaps of 10 fill 1,000, so a cell is 91 wide and columns start 101 apart.
    solver.addConstraint(left[0][side - 1] + width[0][side - 1] == 1'000);
    solver.addConstraint(top[side - 1][0] + height[side - 1][0] <= 600);
    // The container sets just an upper limit on the height. This pull, too large to be met, drives
    // the cells up to it: (600 - 90) / 10 = 51, so rows start 61 apart.
    solver.addConstraint(at(height[0][0] == 1'000, 500));
    solver.updateVariables();
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            EXPECT_NEAR(left[row][column].value(), column * 101, tolerance);
            EXPECT_NEAR(top[row][column].value(), row * 61, tolerance);
            EXPECT_NEAR(width[row][column].value(), 91, tolerance);
            EXPECT_NEAR(height[row][column].value(), 51, tolerance);
        }
    }
}

TEST(SolverDeathTest, ProgrammingErrorsStopTheProgram) {
    Variable x("x");
    // A death test runs its statement in a child process, so the solver here is not changed by the
    // calls that are expected to die.
    EXPECT_DEATH(Constraint(x == 1).withStrength(Strength{1001}), "outside the range");
    EXPECT_DEATH(Constraint(x == 1).withStrength(Strength{0}), "outside the range");
    Solver solver;
    EXPECT_DEATH(solver.suggestValue(x, 1), "not an edit variable");
    // An edit has to be able to give way to required constraints, so a required strength is
    // refused.
    EXPECT_DEATH(solver.addEditVariable(x, Strength::required()), "optional strength");
    // Runs in the test's own process, outside a death test, so that the next line meets a variable
    // that is already being edited.
    solver.addEditVariable(x, Strength{500});
    EXPECT_DEATH(solver.addEditVariable(x, Strength{500}), "already an edit variable");
}

} // namespace
} // namespace sys::ui::layout
