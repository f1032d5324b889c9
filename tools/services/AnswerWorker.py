"""The answer service's computer algebra: reads one JSON request per line on standard input
({"input": text, "podId": text or null, "podState": text or null}) and writes one JSON line per
request: the "queryresult" object of the answer service's reply, with result pods (and their
step-by-step states) or, for input it cannot read, the service's "no result" reply.

Runs with Debian's interpreter, where python3-sympy is installed. The program that starts it
enforces the time limit per query and restarts it when it dies.
"""

import json
import re
import sys

import sympy
from sympy.parsing.sympy_parser import (convert_xor, implicit_multiplication_application,
                                        parse_expr, standard_transformations)

TRANSFORMATIONS = standard_transformations + (implicit_multiplication_application, convert_xor)
STEPS_STATE = "Step-by-step solution"
ALLOWED_NAMES = {name: getattr(sympy, name) for name in (
    "sin", "cos", "tan", "cot", "sec", "csc", "asin", "acos", "atan", "sinh", "cosh", "tanh",
    "exp", "log", "ln", "sqrt", "pi", "E", "I", "oo", "Abs", "factorial")}
ALLOWED_NAMES["e"] = sympy.E
WORDS = re.compile(r"[A-Za-z]+")
# Only maths reaches SymPy's parser (which evaluates what it reads): no underscores, quotes or
# brackets other than round ones, and a dot only inside a decimal number.
SAFE_TEXT = re.compile(r"^[0-9A-Za-z\s+\-*/^().,!]*$")
UNSAFE_DOT = re.compile(r"(?<![0-9])\.|\.(?![0-9])")


class NoResult(Exception):
    """The input is not a problem this worker can read."""


# ---------------------------------------------------------------- reading the input


def parse(text):
    """A SymPy expression of `text`; only single letters and the known functions are names."""
    text = text.strip().replace("\u2212", "-").replace("\u00d7", "*").replace("\u00f7", "/")
    text = text.replace("**", "^")
    if not text or len(text) > 2000 or not SAFE_TEXT.match(text) or UNSAFE_DOT.search(text):
        raise NoResult()
    for word in WORDS.findall(text):
        if len(word) > 1 and word not in ALLOWED_NAMES:
            # a product of single letters ("xy") reads as such; other words are not maths
            if not all(letter.isalpha() for letter in word) or len(word) > 3:
                raise NoResult()
    names = dict(ALLOWED_NAMES)
    for letter in set(re.findall(r"[A-Za-z]", text)):
        if letter not in names:
            names[letter] = sympy.Symbol(letter)
    try:
        return parse_expr(text, local_dict=names, global_dict={"__builtins__": {}, **{
            "Integer": sympy.Integer, "Float": sympy.Float, "Rational": sympy.Rational,
            "Symbol": sympy.Symbol, "Function": sympy.Function}},
            transformations=TRANSFORMATIONS, evaluate=True)
    except Exception as error:  # SymPy's parser raises many kinds
        raise NoResult() from error


def variable_of(expression):
    symbols = sorted(expression.free_symbols, key=lambda symbol: symbol.name)
    if not symbols:
        raise NoResult()
    for preferred in ("x", "y", "t", "z"):
        for symbol in symbols:
            if symbol.name == preferred:
                return symbol
    return symbols[0]


# ---------------------------------------------------------------- writing results as plain text


def plain(expression):
    """The answer service's plain-text notation: "x^2 - 5 x + 6", "sqrt(2)", "2/3"."""
    text = sympy.sstr(expression, order="lex")
    text = text.replace("**", "^")
    text = re.sub(r"(?<=[\w)])\*(?=[\w(])", " ", text)
    text = text.replace("*", " ")
    return text


def plain_equation(left, right):
    return plain(left) + " = " + plain(right)


def pod(pod_id, title, texts, steps_state=None):
    entry = {"title": title, "id": pod_id, "scanner": "Local", "position": 0, "error": False,
             "numsubpods": len(texts),
             "subpods": [{"title": "", "plaintext": text} for text in texts]}
    if steps_state:
        entry["states"] = [{"name": STEPS_STATE, "input": pod_id + "__" + STEPS_STATE}]
    return entry


def query_result(pods):
    for position, entry in enumerate(pods):
        entry["position"] = 100 * (position + 1)
    return {"queryresult": {"success": bool(pods), "error": False, "numpods": len(pods),
                            "datatypes": "", "timedout": "", "pods": pods}}


def no_result():
    return {"queryresult": {"success": False, "error": False, "numpods": 0, "datatypes": "",
                            "timedout": ""}}


# ---------------------------------------------------------------- step texts


def signed_action(constant):
    """"Subtract 3 from both sides:" or "Add 3 to both sides:" for moving `constant` away."""
    if constant.could_extract_minus_sign():
        return "Add " + plain(-constant) + " to both sides:"
    return "Subtract " + plain(constant) + " from both sides:"


def linear_steps(left, right, variable):
    lines = ["Solve for " + variable.name + ":", plain_equation(left, right)]
    difference = sympy.expand(left - right)
    slope = difference.coeff(variable, 1)
    constant = sympy.expand(difference - slope * variable)
    expanded_left = sympy.expand(left)
    if not right.has(variable) and expanded_left.coeff(variable, 1) == slope and \
            sympy.expand(expanded_left - slope * variable) != 0:
        moved = sympy.expand(expanded_left - slope * variable)
        lines += [signed_action(moved), plain_equation(slope * variable, right - moved)]
    elif sympy.expand(left - slope * variable) != 0 or right != -constant:
        lines += ["Collect the terms in " + variable.name + " on the left and the constants on "
                  "the right:", plain_equation(slope * variable, -constant)]
    solution = sympy.nsimplify(-constant / slope) if slope.is_number else -constant / slope
    if slope != 1:
        lines += ["Divide both sides by " + plain(slope) + ":",
                  plain_equation(variable, sympy.simplify(solution))]
    lines.append("Answer: | \n | " + plain_equation(variable, sympy.simplify(solution)))
    return lines


def quadratic_steps(left, right, variable):
    lines = ["Solve for " + variable.name + ":", plain_equation(left, right)]
    polynomial = sympy.expand(left - right)
    if right != 0:
        lines += ["Subtract " + plain(right) + " from both sides:",
                  plain_equation(polynomial, 0)]
    a, b, c = (polynomial.coeff(variable, power) for power in (2, 1, 0))
    roots = sympy.solve(sympy.Eq(polynomial, 0), variable)
    if all(root.is_rational for root in roots) and a.is_rational:
        factored = sympy.factor(polynomial)
        factors = [factor for factor, _ in sympy.factor_list(polynomial)[1]]
        lines += ["Factor the left hand side:", plain(factored) + " = 0"]
        if len(factors) > 1:
            lines += ["Split into two equations:",
                      " or ".join(plain(factor) + " = 0" for factor in factors)]
        answers = " or ".join(plain_equation(variable, root) for root in roots)
        lines += ["Solve each equation for " + variable.name + ":", answers]
    else:
        lines += ["Use the quadratic formula with a = " + plain(a) + ", b = " + plain(b) +
                  ", c = " + plain(c) + ":",
                  variable.name + " = (-b ± sqrt(b^2 - 4 a c))/(2 a)",
                  "Substitute a, b and c and simplify:",
                  " or ".join(plain_equation(variable, root) for root in roots)]
        answers = lines[-1]
    lines.append("Answer: | \n | " + answers)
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
    lines.append("Answer: | \n | " + plain(result))
    return lines


# ---------------------------------------------------------------- the kinds of problem


def split_relation(text):
    for symbol in ("<=", ">=", "≤", "≥", "<", ">"):
        if symbol in text:
            left, _, right = text.partition(symbol)
            return symbol, left, right
    return None


def solve_equation(text):
    left_text, _, right_text = text.partition("=")
    left, right = parse(left_text), parse(right_text)
    equation = left - right
    variable = variable_of(equation)
    solutions = sympy.solve(sympy.Eq(left, right), variable)
    texts = [plain_equation(variable, solution) for solution in solutions]
    if not texts:
        texts = ["(no solutions exist)"]
    degree = sympy.Poly(equation, variable).degree() if equation.is_polynomial(variable) else None
    pods = [pod("Input", "Input interpretation", [plain_equation(left, right)])]
    if degree == 1:
        pods.append(pod("Solution", "Solution", texts, steps_state=True))
        return pods, {"Solution": lambda: linear_steps(left, right, variable)}
    if degree == 2:
        title = "Real solutions" if all(s.is_real for s in solutions) else "Complex solutions"
        pods.append(pod("Solution", title, texts, steps_state=True))
        return pods, {"Solution": lambda: quadratic_steps(left, right, variable)}
    pods.append(pod("Solution", "Solutions", texts))
    return pods, {}


def solve_system(parts):
    equations = []
    for part in parts:
        left_text, _, right_text = part.partition("=")
        equations.append(sympy.Eq(parse(left_text), parse(right_text)))
    variables = sorted(set().union(*(eq.free_symbols for eq in equations)), key=lambda s: s.name)
    if not variables or len(variables) > 2:
        raise NoResult()
    solution = sympy.solve(equations, variables, dict=True)
    texts = [", ".join(plain_equation(v, answer[v]) for v in variables if v in answer)
             for answer in solution] or ["(no solutions exist)"]
    return [pod("Input", "Input interpretation",
                [" and ".join(plain_equation(eq.lhs, eq.rhs) for eq in equations)]),
            pod("Solution", "Solution", texts)], {}


def solve_inequality(relation):
    symbol, left_text, right_text = relation
    operators = {"<": sympy.Lt, ">": sympy.Gt, "<=": sympy.Le, ">=": sympy.Ge,
                 "≤": sympy.Le, "≥": sympy.Ge}
    left, right = parse(left_text), parse(right_text)
    variable = variable_of(left - right)
    solution = sympy.solve_univariate_inequality(operators[symbol](left, right), variable,
                                                 relational=False)
    return [pod("Input", "Input", [plain(left) + " " + symbol + " " + plain(right)]),
            pod("Solution", "Solution", [interval_text(solution, variable)])], {}


def interval_text(solution, variable):
    name = variable.name
    if solution == sympy.S.EmptySet:
        return "(no solutions exist)"
    if solution == sympy.S.Reals:
        return name + " element R"
    pieces = solution.args if isinstance(solution, sympy.Union) else [solution]
    texts = []
    for piece in pieces:
        if not isinstance(piece, sympy.Interval):
            texts.append(name + " element " + plain(piece))
            continue
        lower = "" if piece.start == -sympy.oo else plain(piece.start) + \
            (" < " if piece.left_open else "<=")
        upper = "" if piece.end == sympy.oo else (" < " if piece.right_open else "<=") + \
            plain(piece.end)
        texts.append((lower + name + upper).replace("<=", "<="))
    return " or ".join(texts)


def derivative(text):
    expression = parse(text)
    variable = variable_of(expression)
    result = sympy.simplify(sympy.diff(expression, variable))
    return [pod("Input", "Derivative", ["d/d" + variable.name + "(" + plain(expression) + ") = " +
                                         plain(result)], steps_state=False),
            pod("Result", "Derivative", [plain(result)], steps_state=True)], \
        {"Result": lambda: derivative_steps(expression, variable)}


def integral(text):
    text = re.sub(r"\bd([a-z])\s*$", "", text.strip())
    expression = parse(text)
    variable = variable_of(expression)
    result = sympy.integrate(expression, variable)
    if result.has(sympy.Integral):
        raise NoResult()
    return [pod("Input", "Indefinite integral", ["integral " + plain(expression) + " d" +
                                                  variable.name]),
            pod("IndefiniteIntegral", "Indefinite integral", [plain(result) + " + constant"])], {}


def limit(text):
    match = re.match(r"^(?:lim(?:it)?_?\(?\s*([a-z])\s*->\s*([^)\s]+)\s*\)?)\s*(.+)$", text) or \
        re.match(r"^(?:lim(?:it)?)\s+(.+?)\s+as\s+([a-z])\s*->\s*(\S+)$", text)
    if not match:
        raise NoResult()
    if text.startswith("lim") and " as " in text:
        body, name, point = match.groups()
    else:
        name, point, body = match.groups()
    variable = sympy.Symbol(name)
    expression = parse(body)
    target = sympy.oo if point in ("oo", "infinity", "∞") else parse(point)
    result = sympy.limit(expression, variable, target)
    return [pod("Input", "Limit", ["lim_(" + name + "->" + plain(target) + ") " +
                                    plain(expression)]),
            pod("Limit", "Limit", ["lim_(" + name + "->" + plain(target) + ") " +
                                   plain(expression) + " = " + plain(result)])], {}


def expression_pods(text, how):
    expression = parse(text)
    if how == "factor":
        return [pod("Input", "Input", [plain(expression)]),
                pod("Result", "Result", [plain(sympy.factor(expression))])], {}
    simplified = sympy.simplify(expression)
    pods = [pod("Input", "Input", [plain(expression)]), pod("Result", "Result",
                                                            [plain(simplified)])]
    if how is None and expression.free_symbols and simplified.is_polynomial():
        factored = sympy.factor(simplified)
        if factored != simplified:
            pods.append(pod("Factorization", "Factored form", [plain(factored)]))
    if how is None and not expression.free_symbols and not simplified.is_Integer:
        pods.append(pod("DecimalApproximation", "Decimal approximation",
                        [str(sympy.N(simplified, 15))]))
    return pods, {}


COMMANDS = [
    (re.compile(r"^(?:solve\s+)?(.+=.+)$", re.S), None),
    (re.compile(r"^(?:d/d[a-z]|derivative of|differentiate|derive)\s*(.+)$"), derivative),
    (re.compile(r"^(?:integrate|integral of|integral|∫)\s*(.+)$"), integral),
    (re.compile(r"^(?:factor|factorise|factorize)\s+(.+)$"), "factor"),
    (re.compile(r"^(?:simplify|expand)\s+(.+)$"), "simplify"),
]


def answer_pods(text):
    """The pods of a problem and the step makers of the pods that have steps."""
    text = text.strip()
    lowered = text.lower()
    if lowered.startswith("lim"):
        return limit(lowered)
    for pattern, how in COMMANDS[1:]:
        match = pattern.match(lowered)
        if match:
            if callable(how):
                return how(match.group(1))
            return expression_pods(match.group(1), how)
    relation = split_relation(text)
    if relation and "=" not in text.replace("<=", "").replace(">=", ""):
        return solve_inequality(relation)
    match = COMMANDS[0][0].match(text if not lowered.startswith("solve") else text[5:].strip())
    if match:
        parts = [part for part in re.split(r"[,;]|\band\b", match.group(1)) if part.strip()]
        if len(parts) == 2 and all("=" in part for part in parts):
            return solve_system(parts)
        if len(parts) == 1 and match.group(1).count("=") == 1:
            return solve_equation(match.group(1))
        raise NoResult()
    return expression_pods(text, None)


def answer(request):
    text = request.get("input")
    if not isinstance(text, str):
        return no_result()
    try:
        pods, steps = answer_pods(text)
    except Exception:  # SymPy raises many kinds for input it cannot handle: all mean no result
        return no_result()
    pod_id, state = request.get("podId"), request.get("podState")
    if pod_id is None:
        return query_result(pods)
    chosen = [entry for entry in pods if entry["id"] == pod_id]
    if not chosen:
        return no_result()
    entry = chosen[0]
    if state == pod_id + "__" + STEPS_STATE and pod_id in steps:
        entry["subpods"].append({"title": "Possible intermediate steps",
                                 "plaintext": "\n".join(steps[pod_id]())})
        entry["numsubpods"] = len(entry["subpods"])
    return query_result([entry])


def main():
    sys.setrecursionlimit(5000)
    for line in sys.stdin:
        try:
            request = json.loads(line)
            reply = answer(request) if isinstance(request, dict) else no_result()
        except json.JSONDecodeError:
            reply = no_result()
        sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
