"""The step-by-step texts of the answer service: one line per line of the steps subpod, a line
that ends in ":" titles the line after it, and the last line is the service's "Answer: | \\n | "
followed by the answer. Every maker checks its result against SymPy's own and raises NoResult
when they differ, so a pod only offers steps that end at its answer."""

import sympy

from AnswerArithmetic import arithmetic_steps, fraction_steps  # noqa: F401 (the worker's makers)
from AnswerNotation import ANSWER, NoResult, plain, plain_equation

RELATIONS = {"<": sympy.Lt, ">": sympy.Gt, "<=": sympy.Le, ">=": sympy.Ge, "≤": sympy.Le,
             "≥": sympy.Ge, "=": sympy.Eq}
REVERSED = {"<": ">", ">": "<", "<=": ">=", ">=": "<=", "≤": "≥", "≥": "≤", "=": "="}


def relation_text(left, symbol, right):
    return plain(left) + " " + symbol + " " + plain(right)


def signed_action(constant):
    """"Subtract 3 from both sides:" or "Add 3 to both sides:" for moving `constant` away."""
    if constant.could_extract_minus_sign():
        return "Add " + plain(-constant) + " to both sides:"
    return "Subtract " + plain(constant) + " from both sides:"


def linear_moves(left, right, variable, symbol="="):
    """The steps that take a linear relation to `variable symbol value`, and that relation's
    symbol and value (a division by a negative number reverses an inequality)."""
    lines = []
    difference = sympy.expand(left - right)
    slope = difference.coeff(variable, 1)
    constant = sympy.expand(difference - slope * variable)
    if slope == 0:
        raise NoResult()
    expanded_left = sympy.expand(left)
    if not right.has(variable) and expanded_left.coeff(variable, 1) == slope and \
            sympy.expand(expanded_left - slope * variable) != 0:
        moved = sympy.expand(expanded_left - slope * variable)
        lines += [signed_action(moved), relation_text(slope * variable, symbol, right - moved)]
    elif sympy.expand(left - slope * variable) != 0 or right != -constant:
        lines += ["Collect the terms in " + variable.name + " on the left and the constants on "
                  "the right:", relation_text(slope * variable, symbol, -constant)]
    solution = sympy.nsimplify(-constant / slope) if slope.is_number else -constant / slope
    solution = sympy.simplify(solution)
    if slope != 1:
        if slope.is_number and slope.is_negative and symbol != "=":
            symbol = REVERSED[symbol]
            lines.append("Divide both sides by " + plain(slope) + " and reverse the inequality:")
        else:
            lines.append("Divide both sides by " + plain(slope) + ":")
        lines.append(relation_text(variable, symbol, solution))
    return lines, symbol, solution


def linear_steps(left, right, variable):
    lines, _, solution = linear_moves(left, right, variable)
    if sympy.simplify(left.subs(variable, solution) - right.subs(variable, solution)) != 0:
        raise NoResult()
    return ["Solve for " + variable.name + ":", plain_equation(left, right)] + lines + \
        [ANSWER + plain_equation(variable, solution)]


def factorable(polynomial, variable):
    """Whether the polynomial's roots are all rational, so that factoring solves it."""
    roots = sympy.roots(sympy.Poly(polynomial, variable))
    return sum(roots.values()) == sympy.degree(polynomial, variable) and \
        all(root.is_rational for root in roots)


def polynomial_steps(left, right, variable):
    """Quadratics by factoring or the quadratic formula; higher degrees by factoring."""
    lines = ["Solve for " + variable.name + ":", plain_equation(left, right)]
    polynomial = sympy.expand(left - right)
    if right != 0:
        lines += ["Subtract " + plain(right) + " from both sides:",
                  plain_equation(polynomial, 0)]
    roots = sympy.solve(sympy.Eq(polynomial, 0), variable)
    if factorable(polynomial, variable):
        factored = sympy.factor(polynomial)
        factors = [factor for factor, _ in sympy.factor_list(polynomial)[1]]
        lines += ["Factor the left hand side:", plain(factored) + " = 0"]
        if len(factors) > 1:
            lines += ["Split into " + ("two" if len(factors) == 2 else str(len(factors))) +
                      " equations:", " or ".join(plain(factor) + " = 0" for factor in factors)]
        found = [sympy.solve(factor, variable)[0] for factor in factors]
        if sorted(found) != sorted(roots):
            raise NoResult()
        answers = " or ".join(plain_equation(variable, root) for root in roots)
        lines += ["Solve each equation for " + variable.name + ":", answers]
    elif sympy.degree(polynomial, variable) == 2:
        a, b, c = (polynomial.coeff(variable, power) for power in (2, 1, 0))
        formula = [(-b + sign * sympy.sqrt(b ** 2 - 4 * a * c)) / (2 * a) for sign in (1, -1)]
        if {sympy.simplify(root) for root in formula} != {sympy.simplify(r) for r in roots}:
            raise NoResult()
        lines += ["Use the quadratic formula with a = " + plain(a) + ", b = " + plain(b) +
                  ", c = " + plain(c) + ":",
                  variable.name + " = (-b ± sqrt(b^2 - 4 a c))/(2 a)",
                  "Substitute a, b and c and simplify:",
                  " or ".join(plain_equation(variable, root) for root in roots)]
        answers = lines[-1]
    else:
        raise NoResult()
    lines.append(ANSWER + answers)
    return lines


def derivative_steps(expression, variable):
    name = variable.name
    lines = ["Possible derivation:", "d/d" + name + "(" + plain(expression) + ")"]
    terms = sympy.Add.make_args(sympy.expand(expression)) if expression.is_Add else [expression]
    if len(terms) > 1:
        lines += ["Differentiate the sum term by term:",
                  " + ".join("d/d" + name + "(" + plain(term) + ")" for term in terms)]
    for term in terms:
        coefficient, rest = term.as_coeff_Mul()
        power = rest.as_base_exp()
        if power[0] == variable and power[1].is_number:
            rule = ("Use the power rule, d/d" + name + "(" + name + "^n) = n " + name +
                    "^(n - 1), where n = " + plain(power[1]) + ":")
        elif not term.has(variable):
            rule = "The derivative of the constant " + plain(term) + " is zero:"
        else:
            rule = "Differentiate " + plain(term) + ":"
        lines += [rule, "d/d" + name + "(" + plain(term) + ") = " + plain(sympy.diff(term,
                                                                                        variable))]
    result = sympy.simplify(sympy.diff(expression, variable))
    lines.append(ANSWER + plain(result))
    return lines


# ---------------------------------------------------------------- systems of two equations


def linear_system(equations, variables):
    """The coefficients ((a1, b1, c1), (a2, b2, c2)) of a1 x + b1 y = c1, a2 x + b2 y = c2 when
    both equations are linear in the two variables with one solution; otherwise None."""
    x, y = variables
    rows = []
    for equation in equations:
        difference = sympy.expand(equation.lhs - equation.rhs)
        if not difference.is_polynomial(x, y) or sympy.Poly(difference, x, y).total_degree() > 1:
            return None
        a, b = difference.coeff(x, 1), difference.coeff(y, 1)
        constant = sympy.expand(difference - a * x - b * y)
        if not all(value.is_rational for value in (a, b, constant)):
            return None
        rows.append((a, b, -constant))
    (a1, b1, _), (a2, b2, _) = rows
    return rows if a1 * b2 - a2 * b1 != 0 else None


def system_steps(equations, variables, answer_text):
    """A system of two linear equations by substitution when a variable has the coefficient 1
    or -1, by elimination otherwise."""
    rows = linear_system(equations, variables)
    if rows is None:
        raise NoResult()
    x, y = variables
    lines = ["Solve the system:", " and ".join(plain_equation(eq.lhs, eq.rhs) for eq in equations)]
    standard = [sympy.Eq(a * x + b * y, c, evaluate=False) for a, b, c in rows]
    if any(sympy.expand(eq.lhs - eq.rhs - (s.lhs - s.rhs)) != 0 or eq.rhs.free_symbols
           for eq, s in zip(equations, standard)):
        lines += ["Write each equation as a x + b y = c:",
                  " and ".join(plain_equation(s.lhs, s.rhs) for s in standard)]
    unit = [(index, variable) for index, (a, b, _) in enumerate(rows)
            for variable, coefficient in ((x, a), (y, b)) if abs(coefficient) == 1]
    if unit:
        values = substitution(lines, standard, unit[0])
    else:
        values = elimination(lines, rows, variables)
    expected = sympy.solve(equations, variables, dict=True)
    if len(expected) != 1 or any(sympy.simplify(values[v] - expected[0][v]) != 0
                                 for v in variables):
        raise NoResult()
    lines.append(ANSWER + answer_text)
    return lines


ORDINAL = ("first", "second")


def substitution(lines, equations, chosen):
    index, variable = chosen
    other = equations[1 - index]
    remaining = (other.lhs - other.rhs).free_symbols | equations[index].free_symbols
    remaining = sorted(remaining - {variable}, key=lambda symbol: symbol.name)[0]
    expressed = sympy.solve(equations[index], variable)[0]
    lines += ["Solve the " + ORDINAL[index] + " equation for " + variable.name + ":",
              plain_equation(variable, expressed)]
    substituted = other.lhs.subs(variable, sympy.UnevaluatedExpr(expressed))
    lines += ["Substitute " + plain(expressed) + " for " + variable.name + " in the " +
              ORDINAL[1 - index] + " equation:", plain_equation(substituted, other.rhs)]
    collected = sympy.expand(other.lhs.subs(variable, expressed))
    if collected != substituted:
        lines += ["Expand and collect the terms:", plain_equation(collected, other.rhs)]
    moves, _, value = linear_moves(collected, other.rhs, remaining)
    lines += moves
    back = sympy.simplify(expressed.subs(remaining, value))
    lines += ["Substitute " + plain_equation(remaining, value) + " into " +
              plain_equation(variable, expressed) + ":", plain_equation(variable, back)]
    return {variable: back, remaining: value}


def elimination(lines, rows, variables):
    x, y = variables
    (a1, b1, c1), (a2, b2, c2) = rows
    common = sympy.ilcm(sympy.Abs(a1), sympy.Abs(a2)) if a1.is_Integer and a2.is_Integer else \
        sympy.Abs(a1 * a2)
    m1, m2 = common / a1, common / a2
    if m1 != 1 or m2 != 1:
        lines += ["Multiply the first equation by " + plain(m1) + " and the second by " +
                  plain(m2) + ":",
                  plain_equation(m1 * a1 * x + m1 * b1 * y, m1 * c1) + " and " +
                  plain_equation(m2 * a2 * x + m2 * b2 * y, m2 * c2)]
    coefficient, constant = m1 * b1 - m2 * b2, m1 * c1 - m2 * c2
    lines += ["Subtract the second equation from the first to eliminate " + x.name + ":",
              plain_equation(coefficient * y, constant)]
    value = constant / coefficient
    if coefficient != 1:
        lines += ["Divide both sides by " + plain(coefficient) + ":", plain_equation(y, value)]
    left = a1 * x + b1 * value
    lines += ["Substitute " + plain_equation(y, value) + " into the first equation:",
              plain_equation(left, c1)]
    moves, _, back = linear_moves(left, c1, x)
    lines += moves
    return {x: back, y: value}


# ---------------------------------------------------------------- inequalities


def inequality_steps(left, symbol, right, variable, answer_text):
    """Linear inequalities as equations whose direction turns with a negative divisor;
    quadratic ones by their roots and a test point in each interval between them."""
    lines = ["Solve for " + variable.name + ":", relation_text(left, symbol, right)]
    difference = sympy.expand(left - right)
    if not difference.is_polynomial(variable):
        raise NoResult()
    degree = sympy.degree(difference, variable)
    solution = sympy.solve_univariate_inequality(RELATIONS[symbol](left, right), variable,
                                                 relational=False)
    if degree == 1:
        moves, final_symbol, value = linear_moves(left, right, variable, symbol)
        found = sympy.solve_univariate_inequality(
            RELATIONS[final_symbol](variable, value), variable, relational=False)
        if found != solution:
            raise NoResult()
        lines += moves
    elif degree == 2:
        roots = sorted(set(sympy.solve(difference, variable)), key=lambda root: float(root))
        if not roots or not all(root.is_real for root in roots):
            raise NoResult()
        if right != 0:
            lines += ["Subtract " + plain(right) + " from both sides:",
                      relation_text(difference, symbol, 0)]
        lines += ["Find where " + plain(difference) + " = 0:",
                  " or ".join(plain_equation(variable, root) for root in roots)]
        edges = [sympy.floor(roots[0]) - 1] + \
            [(low + high) / 2 for low, high in zip(roots, roots[1:])] + [sympy.ceiling(roots[-1]) + 1]
        lines.append("Test a point in each interval the roots mark off:")
        for point in edges:
            value = difference.subs(variable, point)
            holds = bool(RELATIONS[symbol](value, 0))
            lines.append(variable.name + " = " + plain(point) + " gives " + plain(value) + " " +
                         symbol + " 0, " + ("true" if holds else "false"))
    else:
        raise NoResult()
    lines.append(ANSWER + answer_text)
    return lines
