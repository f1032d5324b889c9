"""The answer service's computer algebra: writes a ready line once its imports are done (the
program that starts it counts a query's time limit from then), then reads one JSON request per
line on standard input and writes one JSON line per request:

- {"input": text, "podId": text or null, "podState": text or null, "plotAddress": text or
  absent}: the "queryresult" object of the answer service's reply, with result pods (and their
  step-by-step states) or, for input it cannot read, the service's "no result" reply. With a
  plot address, a problem of one variable also gets a plot pod whose picture is at that address
  (with the input and the pod id as its query);
- {"input": text, "podId": text, "plot": true}: {"png": Base64 of the PNG} of that plot pod,
  or the "no result" reply.

Runs with Debian's interpreter, where python3-sympy and python3-matplotlib are installed. The
program that starts it enforces the time limit per query and restarts it when it dies.
"""

import base64
import json
import re
import sys
import urllib.parse

import sympy

sys.dont_write_bytecode = True  # the modules beside this one are read from the source tree
from AnswerNotation import NoResult, parse, plain, plain_equation, variable_of  # noqa: E402
import AnswerArithmetic
import AnswerPlot
import AnswerSteps

STEPS_STATE = "Step-by-step solution"
STEPS_UNAVAILABLE = "(step-by-step solution unavailable)"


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
        return pods, {"Solution": lambda: AnswerSteps.linear_steps(left, right, variable)}
    if degree == 2:
        title = "Real solutions" if all(s.is_real for s in solutions) else "Complex solutions"
        pods.append(pod("Solution", title, texts, steps_state=True))
    else:
        factorable = degree is not None and AnswerSteps.factorable(equation, variable)
        pods.append(pod("Solution", "Solutions", texts, steps_state=factorable))
    return pods, {"Solution": lambda: AnswerSteps.polynomial_steps(left, right, variable)}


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
    stepped = len(variables) == 2 and AnswerSteps.linear_system(equations, variables) is not None
    return [pod("Input", "Input interpretation",
                [" and ".join(plain_equation(eq.lhs, eq.rhs) for eq in equations)]),
            pod("Solution", "Solution", texts, steps_state=stepped)], \
        {"Solution": lambda: AnswerSteps.system_steps(equations, variables, texts[0])}


def solve_inequality(relation):
    symbol, left_text, right_text = relation
    operators = {"<": sympy.Lt, ">": sympy.Gt, "<=": sympy.Le, ">=": sympy.Ge,
                 "≤": sympy.Le, "≥": sympy.Ge}
    left, right = parse(left_text), parse(right_text)
    variable = variable_of(left - right)
    solution = sympy.solve_univariate_inequality(operators[symbol](left, right), variable,
                                                 relational=False)
    answer_text = interval_text(solution, variable)
    difference = sympy.expand(left - right)
    stepped = len(difference.free_symbols) == 1 and difference.is_polynomial(variable) and \
        sympy.degree(difference, variable) in (1, 2)
    return [pod("Input", "Input", [plain(left) + " " + symbol + " " + plain(right)]),
            pod("Solution", "Solution", [answer_text], steps_state=stepped)], \
        {"Solution": lambda: AnswerSteps.inequality_steps(left, symbol, right, variable,
                                                          answer_text)}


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
            (" < " if piece.left_open else " <= ")
        upper = "" if piece.end == sympy.oo else (" < " if piece.right_open else " <= ") + \
            plain(piece.end)
        texts.append(lower + name + upper)
    return " or ".join(texts)


def derivative(text):
    expression = parse(text)
    variable = variable_of(expression)
    result = sympy.simplify(sympy.diff(expression, variable))
    return [pod("Input", "Derivative", ["d/d" + variable.name + "(" + plain(expression) + ") = " +
                                         plain(result)], steps_state=False),
            pod("Result", "Derivative", [plain(result)], steps_state=True)], \
        {"Result": lambda: AnswerSteps.derivative_steps(expression, variable)}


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
    steps = None
    if how is None and not expression.free_symbols:
        steps = AnswerSteps.fraction_steps if AnswerArithmetic.is_fraction_sum(text) else \
            AnswerSteps.arithmetic_steps if AnswerArithmetic.is_stepped(text) else None
    pods = [pod("Input", "Input", [plain(expression)]),
            pod("Result", "Result", [plain(simplified)], steps_state=steps is not None)]
    if how is None and expression.free_symbols and simplified.is_polynomial():
        factored = sympy.factor(simplified)
        if factored != simplified:
            pods.append(pod("Factorization", "Factored form", [plain(factored)]))
    if how is None and not expression.free_symbols and not simplified.is_Integer:
        pods.append(pod("DecimalApproximation", "Decimal approximation",
                        [str(sympy.N(simplified, 15))]))
    return pods, {"Result": lambda: steps(text)} if steps else {}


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


# ---------------------------------------------------------------- plots


def plot_subject(text):
    """What the plot pod of `text` draws: ("RootPlot", the difference of an equation's sides)
    for an equation of one variable, ("Plot", the function) for an expression of one variable,
    or None."""
    text = text.strip()
    if split_relation(text) or any(pattern.match(text.lower()) for pattern, _ in COMMANDS[1:]) \
            or text.lower().startswith(("lim", "solve")) or text.count("=") > 1:
        return None
    if "=" in text:
        left_text, _, right_text = text.partition("=")
        expression, pod_id = parse(left_text) - parse(right_text), "RootPlot"
    else:
        expression, pod_id = parse(text), "Plot"
    if len(expression.free_symbols) != 1:
        return None
    return pod_id, expression, next(iter(expression.free_symbols))


def plot_pod(text, pod_id, base):
    address = base + "?" + urllib.parse.urlencode({"input": text, "podid": pod_id})
    entry = pod(pod_id, "Root plot" if pod_id == "RootPlot" else "Plot", [""])
    entry["subpods"][0]["img"] = {"src": address, "alt": "", "title": "",
                                  "width": AnswerPlot.WIDTH, "height": AnswerPlot.HEIGHT,
                                  "type": "Default"}
    return entry


def plot_reply(text, pod_id):
    """{"png": the picture in Base64} of the plot pod `pod_id` of `text`, or no result."""
    subject = plot_subject(text)
    if subject is None or subject[0] != pod_id:
        return no_result()
    _, expression, variable = subject
    marked = []
    if pod_id == "RootPlot":
        marked = [root for root in sympy.solve(expression, variable)
                  if root.is_real and root.is_finite]
    return {"png": base64.b64encode(AnswerPlot.plot_png(expression, variable, marked))
            .decode("ascii")}


# ---------------------------------------------------------------- a request


def steps_text(maker):
    """The steps subpod's text; a maker that cannot explain its pod says so, as the service
    does."""
    try:
        return "\n".join(maker())
    except NoResult:
        return STEPS_UNAVAILABLE


def answer(request):
    text = request.get("input")
    if not isinstance(text, str):
        return no_result()
    pod_id, state = request.get("podId"), request.get("podState")
    try:
        if request.get("plot") is True:
            return plot_reply(text, pod_id)
        pods, steps = answer_pods(text)
        base = request.get("plotAddress")
        subject = plot_subject(text) if isinstance(base, str) and pods else None
    except Exception:  # SymPy raises many kinds for input it cannot handle: all mean no result
        return no_result()
    if subject:
        pods.append(plot_pod(text, subject[0], base))
    if pod_id is None:
        return query_result(pods)
    chosen = [entry for entry in pods if entry["id"] == pod_id]
    if not chosen:
        return no_result()
    entry = chosen[0]
    if state == pod_id + "__" + STEPS_STATE and pod_id in steps:
        entry["subpods"].append({"title": "Possible intermediate steps",
                                 "plaintext": steps_text(steps[pod_id])})
        entry["numsubpods"] = len(entry["subpods"])
    return query_result([entry])


def main():
    sys.setrecursionlimit(5000)
    sys.stdout.write("ready\n")
    sys.stdout.flush()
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
