#!/usr/bin/python3
"""Checks the layout solver's answers to scripts (tests/SolverScript.hpp) against two references.

    check-solver-transcripts.py TRANSCRIPT

TRANSCRIPT holds scripts, each after a line "script SEED NUMBER", with the solver's answer after
each step that has one. Each script is replayed in kiwisolver, and linear programs (scipy's
HiGHS) judge every answer from the constraints held, from scratch:
- a required constraint the solver refused contradicts the required constraints it held;
- at every update the solver's values meet each held required constraint, and the total
  violation of each strength, highest first, is the least the higher ones leave;
- kiwisolver's answers are compared too; where they differ from the solver's, the programs decide
  (kiwisolver's state is not to be trusted after it refused a constraint, nor its weighing of
  strengths as sums against strict levels), and what kiwisolver got wrong is counted, not failed.
Tolerances scale with the system's numbers, 1 + the largest constant, suggestion or value: the
solver's rounding grows with the largest numbers its rows combine.
Exits 1 when any answer is wrong, each printed with its line in the transcript.
"""

import sys

import kiwisolver
import numpy as np
from scipy.optimize import linprog

REQUIRED = 1000.0
HOLDS = 1e-7  # a held required constraint's violation at the solver's values
LEVEL = 1e-6  # a strength's total violation above the least possible
FEASIBLE = 1e-9  # the least total violation of required constraints that still meet together
CONFLICT = 1e-6  # the least that makes them conflict; between the two, either answer stands
ROOMS = [1e-10, 1e-9, 1e-8, 1e-7, 1e-6]
KIWI_STRENGTHS = {250.0: kiwisolver.strength.weak, 500.0: kiwisolver.strength.medium,
                  750.0: kiwisolver.strength.strong}


class Constraint:
    def __init__(self, priority, relation, constant, coefficients):
        self.priority = priority
        self.relation = relation
        self.constant = constant
        self.coefficients = coefficients

    def required(self):
        return self.priority >= REQUIRED

    def violation(self, x):
        value = float(np.dot(self.coefficients, x)) + self.constant
        if self.relation == "==":
            return abs(value)
        return max(value, 0.0) if self.relation == "<=" else max(-value, 0.0)


class Program:
    """Constraints over the variables and non-negative error columns, minimised with HiGHS."""

    def __init__(self, variables):
        self.columns = variables
        self.variables = variables
        self.equalities = []
        self.inequalities = []  # row · z <= limit

    def add(self, constraint, soft):
        """Adds the constraint; a soft one gets error columns, which are answered."""
        row = {i: c for i, c in enumerate(constraint.coefficients) if c != 0.0}
        errors = []
        if constraint.relation == "==":
            if soft:
                errors = [self.columns, self.columns + 1]
                row[errors[0]], row[errors[1]] = -1.0, 1.0
            self.equalities.append((row, -constraint.constant))
        else:
            sign = 1.0 if constraint.relation == "<=" else -1.0
            row = {i: sign * c for i, c in row.items()}
            if soft:
                errors = [self.columns]
                row[errors[0]] = -1.0
            self.inequalities.append((row, -sign * constraint.constant))
        self.columns += len(errors)
        return errors

    def bound(self, errors, limit):
        self.inequalities.append(({e: 1.0 for e in errors}, limit))

    def unbound(self):
        self.inequalities.pop()

    def minimise(self, errors):
        """The least sum of the error columns, or None when nothing meets the constraints."""
        def dense(rows):
            if not rows:
                return None, None
            matrix = np.zeros((len(rows), self.columns))
            for r, (row, _) in enumerate(rows):
                for column, coefficient in row.items():
                    matrix[r, column] += coefficient
            return matrix, np.array([limit for _, limit in rows])

        cost = np.zeros(self.columns)
        cost[errors] = 1.0
        a_ub, b_ub = dense(self.inequalities)
        a_eq, b_eq = dense(self.equalities)
        bounds = [(None, None)] * self.variables + [(0, None)] * (self.columns - self.variables)
        result = linprog(cost, A_ub=a_ub, b_ub=b_ub, A_eq=a_eq, b_eq=b_eq, bounds=bounds,
                         method="highs", options={"primal_feasibility_tolerance": 1e-9,
                                                  "dual_feasibility_tolerance": 1e-9,
                                                  # its presolve calls met bounds infeasible
                                                  "presolve": False})
        return result.fun if result.status == 0 else None


def least_conflict(required, variables):
    """The least total violation of the required constraints: 0 when they meet together."""
    program = Program(variables)
    errors = []
    for constraint in required:
        errors += program.add(constraint, soft=True)
    return program.minimise(errors)


def least_per_strength(required, optional, variables):
    """Per strength, highest first, the least total violation, or None when HiGHS finds none."""
    program = Program(variables)
    for constraint in required:
        program.add(constraint, soft=False)
    errors = {}
    for constraint in optional:
        errors.setdefault(constraint.priority, []).extend(program.add(constraint, soft=True))
    least = {}
    for priority in sorted(errors, reverse=True):
        value = program.minimise(errors[priority])
        if value is None:
            return None
        least[priority] = value
        # Each strength is held at its least for the ones below, with room for HiGHS's own
        # rounding: the least room, relative to the value, with which the next program is met.
        for room in ROOMS:
            program.bound(errors[priority], value + room * (1.0 + value))
            if program.minimise([]) is not None:
                break
            program.unbound()
        else:
            return None
    return least


def totals(constraints, x):
    per = {}
    for constraint in constraints:
        if not constraint.required():
            per[constraint.priority] = per.get(constraint.priority, 0.0) + constraint.violation(x)
    return per


class Replay:
    """One script: the constraints the solver holds, and kiwisolver's copy while it agrees."""

    def __init__(self, name, variables, report):
        self.name = name
        self.variables = variables
        self.report = report
        self.made = []
        self.held = set()
        self.edits = {}  # variable -> [priority, value]
        self.values = []
        self.kiwi = kiwisolver.Solver()
        self.kiwi_variables = [kiwisolver.Variable(f"x{i}") for i in range(variables)]
        self.kiwi_constraints = {}
        self.kiwi_follows = True

    def fail(self, line, message):
        self.report.failures.append(f"{self.name}, line {line}: {message}")

    def constraints(self):
        held = [self.made[i] for i in sorted(self.held)]
        for variable, (priority, value) in self.edits.items():
            coefficients = np.zeros(self.variables)
            coefficients[variable] = 1.0
            held.append(Constraint(priority, "==", -value, coefficients))
        return held

    def scale(self):
        """1 + the largest constant, suggestion or value at the last update."""
        sizes = [abs(c.constant) for c in self.constraints()] + [abs(v) for v in self.values]
        return 1.0 + max(sizes, default=0.0)

    # kiwisolver's copy of each step; once it refuses a constraint, or holds one the solver
    # rightly refused, it no longer follows the script.
    def kiwi_add(self, index):
        constraint = self.made[index]
        # A term of 0 keeps the sum an expression when every coefficient cancels out.
        expression = sum((c * self.kiwi_variables[i] for i, c in
                          enumerate(constraint.coefficients) if c != 0.0),
                         0.0 * self.kiwi_variables[0] + constraint.constant)
        if constraint.relation == "==":
            made = expression == 0
        else:
            made = expression <= 0 if constraint.relation == "<=" else expression >= 0
        strength = (kiwisolver.strength.required if constraint.required()
                    else KIWI_STRENGTHS[constraint.priority])
        made = made | strength
        try:
            self.kiwi.addConstraint(made)
        except kiwisolver.UnsatisfiableConstraint:
            # A refusal leaves kiwisolver's rows as its search left them: a later suggestion
            # can end in its failing dual simplex, which aborts the interpreter.
            self.kiwi_follows = False
            return False
        self.kiwi_constraints[index] = made
        return True

    def kiwi_remove(self, index):
        if index in self.kiwi_constraints:
            self.kiwi.removeConstraint(self.kiwi_constraints.pop(index))

    def judge_addition(self, line, index, accepted, kiwi_accepted):
        """The solver's answer to a required constraint made or given a new constant."""
        constraint = self.made[index]
        report = self.report
        if not constraint.required():
            if not accepted:
                self.fail(line, "an optional constraint was refused")
            return
        report.required += 1
        if accepted and kiwi_accepted is not False:
            return  # the next update checks that it holds
        others = [self.made[i] for i in sorted(self.held) if i != index and self.made[i].required()]
        least = least_conflict(others + [constraint], self.variables)
        conflicts = least is None or least > CONFLICT * self.scale()
        meets = least is not None and least <= FEASIBLE * self.scale()
        if not accepted:
            report.refused += 1
            if meets:
                self.fail(line, f"refused, yet it meets the held required constraints "
                                f"(least total violation {least:.3g})")
        if kiwi_accepted is not None and kiwi_accepted != accepted:
            report.kiwi_differed += 1
            if (accepted and meets) or (not accepted and conflicts):
                report.kiwi_wrong += 1
            self.kiwi_follows = False

    def judge_update(self, line, values):
        x = np.array(values)
        if len(x) != self.variables:
            self.fail(line, f"{len(x)} values for {self.variables} variables")
            return
        held = self.constraints()
        required = [c for c in held if c.required()]
        optional = [c for c in held if not c.required()]
        self.values = x
        scale = self.scale()
        for index in sorted(self.held):
            constraint = self.made[index]
            if constraint.required() and constraint.violation(x) > HOLDS * scale:
                self.fail(line, f"held required constraint {index} is off by "
                                f"{constraint.violation(x):.3g}")
        least = least_per_strength(required, optional, self.variables)
        if least is None:
            # The solver's values meet the required constraints (or failed above): HiGHS found
            # no optimum, or could not hold one strength at its least, which happens with values
            # of 10⁵ and more apart.
            self.report.unjudged += 1
            return
        ours = totals(held, x)
        for priority, value in least.items():
            total = ours.get(priority, 0.0)
            if abs(total - value) > LEVEL * scale:
                self.fail(line, f"strength {priority:g} violated by {total:.9g}, "
                                f"the least is {value:.9g}")
        self.report.updates += 1
        if self.kiwi_follows:
            self.kiwi.updateVariables()
            theirs = np.array([v.value() for v in self.kiwi_variables])
            self.report.kiwi_updates += 1
            if np.max(np.abs(theirs - x), initial=0.0) <= LEVEL * scale:
                self.report.kiwi_same += 1

    def run(self, steps):
        for line, words, answer in steps:
            kind = words[0]
            self.report.steps += 1
            if kind == "c":
                priority, relation, constant = float(words[1]), words[2], float(words[3])
                coefficients = np.zeros(self.variables)
                for t in range(int(words[4])):
                    coefficients[int(words[5 + 2 * t])] += float(words[6 + 2 * t])
                self.made.append(Constraint(priority, relation, constant, coefficients))
                index = len(self.made) - 1
                kiwi_accepted = self.kiwi_add(index) if self.kiwi_follows else None
                self.judge_addition(line, index, answer == ["1"], kiwi_accepted)
                if answer == ["1"]:
                    self.held.add(index)
            elif kind == "r":
                self.held.discard(int(words[1]))
                self.kiwi_remove(int(words[1]))
            elif kind == "R":
                index = int(words[1])
                self.held.discard(index)
                self.kiwi_remove(index)
                self.made[index].constant = float(words[2])
                kiwi_accepted = self.kiwi_add(index) if self.kiwi_follows else None
                self.judge_addition(line, index, answer == ["1"], kiwi_accepted)
                if answer == ["1"]:
                    self.held.add(index)
            elif kind == "e":
                variable, priority = int(words[1]), float(words[2])
                self.edits[variable] = [priority, 0.0]
                if self.kiwi_follows:
                    self.kiwi.addEditVariable(self.kiwi_variables[variable],
                                              KIWI_STRENGTHS[priority])
            elif kind == "x":
                del self.edits[int(words[1])]
                if self.kiwi_follows:
                    self.kiwi.removeEditVariable(self.kiwi_variables[int(words[1])])
            elif kind == "s":
                variable, value = int(words[1]), float(words[2])
                self.edits[variable][1] = value
                if self.kiwi_follows:
                    self.kiwi.suggestValue(self.kiwi_variables[variable], value)
            elif kind == "u":
                self.judge_update(line, [float(v) for v in answer])


class Report:
    def __init__(self):
        self.failures = []
        self.scripts = self.steps = self.updates = self.unjudged = self.required = 0
        self.refused = 0
        self.kiwi_differed = self.kiwi_wrong = self.kiwi_updates = self.kiwi_same = 0


def scripts(lines):
    """Each script's name, variable count and steps (line number, words, answer words)."""
    script = None
    for number, text in enumerate(lines, 1):
        words = text.split()
        if not words:
            continue
        if words[0] == "script":
            if script:
                yield script
            script = [f"script {' '.join(words[1:])}", 0, []]
        elif words[0] == "v":
            script[1] = int(words[1])
        elif words[0] == "=":
            script[2][-1][2] = words[1:]
        else:
            script[2].append([number, words, None])
    if script:
        yield script


def main():
    report = Report()
    with open(sys.argv[1], encoding="utf-8") as transcript:
        for name, variables, steps in scripts(transcript.read().splitlines()):
            report.scripts += 1
            Replay(name, variables, report).run(steps)
    for failure in report.failures:
        print("FAILED:", failure)
    print(f"{report.scripts} scripts, {report.steps} steps: {len(report.failures)} wrong answers; "
          f"{report.required} required constraints judged, {report.refused} refused as "
          f"conflicts; {report.updates} updates at the least violation per strength, "
          f"{report.unjudged} without an optimum from HiGHS")
    print(f"kiwisolver: answered otherwise {report.kiwi_differed} times, wrongly "
          f"{report.kiwi_wrong}; at the solver's values in {report.kiwi_same} of the "
          f"{report.kiwi_updates} updates it followed")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
