"""Steps for numbers: an arithmetic expression by the order of operations (the innermost
brackets first; in each, powers and roots, then multiplication and division, then addition and
subtraction), and a sum of fractions by a common denominator.

The expression is read into a small tree of its own, so that each step shows the expression as
written with one kind of operation worked out."""

import math
import re

import sympy

from AnswerNotation import ANSWER, NoResult, parse, plain

TOKENS = re.compile(r"\s*(?:(\d+)|(sqrt)|([-+*/^()×÷]))")
# The longest expression given steps: each step writes the whole expression again.
LONGEST = 200
SYMBOLS = {"*": "×", "÷": "/"}
PRECEDENCE = {"+": 1, "-": 1, "×": 2, "/": 2, "^": 4}


class Num:
    def __init__(self, value):
        self.value = sympy.nsimplify(value)


class Bin:
    def __init__(self, op, left, right):
        self.op, self.left, self.right = op, left, right


class Neg:
    def __init__(self, child):
        self.child = child


class Root:
    """sqrt(child); `split` (square root, rest) once its number is written as a square times
    the rest."""

    def __init__(self, child):
        self.child, self.split = child, None


class Paren:
    def __init__(self, child):
        self.child = child


def tokens_of(text):
    tokens, position = [], 0
    text = text.strip().replace("\u2212", "-")
    while position < len(text):
        match = TOKENS.match(text, position)
        if not match:
            raise NoResult()
        number, root, symbol = match.groups()
        tokens.append(("num", int(number)) if number else ("sqrt", None) if root else
                      ("op", SYMBOLS.get(symbol, symbol)))
        position = match.end()
    return tokens


class Reader:
    """Recursive descent over the tokens: sums of products of signed powers."""

    def __init__(self, tokens):
        self.tokens, self.at = tokens, 0

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else (None, None)

    def take(self, op=None):
        token = self.peek()
        if op is not None and token != ("op", op):
            raise NoResult()
        self.at += 1
        return token

    def sum(self):
        node = self.product()
        while self.peek() in (("op", "+"), ("op", "-")):
            node = Bin(self.take()[1], node, self.product())
        return node

    def product(self):
        node = self.signed()
        while True:
            token = self.peek()
            if token in (("op", "×"), ("op", "/")):
                node = Bin(self.take()[1], node, self.signed())
            elif token == ("op", "(") or token[0] == "sqrt":  # 2(3 + 4), 3 sqrt(2)
                node = Bin("×", node, self.power())
            else:
                return node

    def signed(self):
        if self.peek() == ("op", "-"):
            self.take()
            child = self.signed()
            return Num(-child.value) if isinstance(child, Num) else Neg(child)
        return self.power()

    def power(self):
        base = self.atom()
        if self.peek() == ("op", "^"):
            self.take()
            return Bin("^", base, self.signed())
        return base

    def atom(self):
        kind, value = self.take()
        if kind == "num":
            return Num(value)
        if kind == "sqrt":
            self.take("(")
            child = self.sum()
            self.take(")")
            return Root(child)
        if (kind, value) == ("op", "("):
            child = self.sum()
            self.take(")")
            return child if isinstance(child, Num) else Paren(child)
        raise NoResult()


def read(text):
    if len(text) > LONGEST:
        raise NoResult()
    reader = Reader(tokens_of(text))
    tree = reader.sum()
    if reader.at != len(reader.tokens):
        raise NoResult()
    return tree


# ---------------------------------------------------------------- writing the tree


def precedence_of_value(value):
    if value.could_extract_minus_sign():
        return 3
    if value.is_Rational and not value.is_Integer or value.is_Mul:
        return 2
    if value.is_Add:
        return 1
    return 5


def write(node, parent=0, right=False):
    """The plain text of `node` as an operand of an operation of precedence `parent` (0: none),
    on its right side when `right`, with the brackets that keeps its meaning."""
    if isinstance(node, Paren):
        return "(" + write(node.child) + ")"
    if isinstance(node, Root):
        if node.split:
            return "sqrt(" + plain(node.split[0]) + "^2 × " + plain(node.split[1]) + ")"
        return "sqrt(" + write(node.child) + ")"
    if isinstance(node, Num):
        text, own = plain(node.value), precedence_of_value(node.value)
    elif isinstance(node, Neg):
        text, own = "-" + write(node.child, 3), 3
    else:
        own = PRECEDENCE[node.op]
        joiner = node.op if node.op in "^/" else " " + node.op + " "
        text = write(node.left, own) + joiner + write(node.right, own, True)
    # a power groups to the right, the other operations to the left; a negative operand is
    # bracketed on the right of an operation and under a power
    if own < parent or (own == parent and right != (own == 4)) or \
            (own == 3 and parent > 0 and (right or parent == 4)):
        return "(" + text + ")"
    return text


# ---------------------------------------------------------------- working it out


def worked(node, stage):
    """`node` with every operation of `stage` whose operands are numbers worked out (not
    looking inside brackets), and whether any was."""
    if isinstance(node, (Num, Paren)):
        return node, False
    if isinstance(node, Root):
        child, changed = worked(node.child, stage)
        if stage == "powers" and isinstance(child, Num):
            if child.value.is_negative:
                raise NoResult()
            return Num(sympy.sqrt(child.value)), True
        node.child = child
        return node, changed
    if isinstance(node, Neg):
        child, changed = worked(node.child, stage)
        if isinstance(child, Num):
            return Num(-child.value), True
        return Neg(child), changed
    left, changed_left = worked(node.left, stage)
    right, changed_right = worked(node.right, stage)
    kind = {"^": "powers", "×": "products", "/": "products"}.get(node.op, "sums")
    if kind == stage and isinstance(left, Num) and isinstance(right, Num):
        return Num(operate(node.op, left.value, right.value)), True
    return Bin(node.op, left, right), changed_left or changed_right


def operate(op, left, right):
    if op == "/" and right == 0 or op == "^" and (abs(right) > 64 or abs(left) > 10 ** 6):
        raise NoResult()
    value = {"+": left + right, "-": left - right, "×": left * right,
             "/": left / right if op == "/" else None,
             "^": left ** right if op == "^" else None}[op]
    if value.has(sympy.I) or not value.is_finite:
        raise NoResult()
    return value


def innermost_bracket(node, path=()):
    """The path to the first bracket that holds no other bracket, or None."""
    children = []
    if isinstance(node, Bin):
        children = [("left", node.left), ("right", node.right)]
    elif isinstance(node, (Neg, Root, Paren)):
        children = [("child", node.child)]
    for name, child in children:
        found = innermost_bracket(child, path + (name,))
        if found is not None:
            return found
    return path if isinstance(node, Paren) else None


def at(node, path):
    for name in path:
        node = getattr(node, name)
    return node


def replace(tree, path, node):
    if not path:
        return node
    setattr(at(tree, path[:-1]), path[-1], node)
    return tree


STAGE_TITLES = {"powers": "Evaluate the powers and roots", "products":
                "Multiply and divide from left to right", "sums":
                "Add and subtract from left to right"}


def split_roots(node):
    """Writes the number of each root that has a square factor as that square times the rest,
    and whether any was."""
    if isinstance(node, Root) and isinstance(node.child, Num) and node.child.value.is_Integer:
        number = int(node.child.value)
        square = max((k for k in range(2, math.isqrt(max(number, 0)) + 1)
                      if number % (k * k) == 0), default=1)
        if square > 1 and square * square != number:
            node.split = (square, number // (square * square))
            return True
        return False
    children = [node.left, node.right] if isinstance(node, Bin) else \
        [node.child] if isinstance(node, (Neg, Root, Paren)) else []
    return any([split_roots(child) for child in children])


def arithmetic_steps(text):
    """The order of operations, one kind of operation in one bracket per step."""
    tree = read(text)
    if isinstance(tree, Num):
        raise NoResult()
    lines = ["Evaluate:", write(tree)]
    while not isinstance(tree, Num):
        path = innermost_bracket(tree)
        scope = at(tree, path) if path is not None else tree
        inner = scope.child if isinstance(scope, Paren) else scope
        for stage in ("powers", "products", "sums"):
            if stage == "powers" and split_roots(inner):
                lines += ["Write each root's number as a square times the rest:", write(tree)]
            result, changed = worked(inner, stage)
            if changed:
                break
        else:
            raise NoResult()
        where = " in the brackets" if isinstance(scope, Paren) else ""
        if isinstance(scope, Paren) and not isinstance(result, Num):
            scope.child = result
        else:
            tree = replace(tree, path or (), result)
        if write(tree) != lines[-1]:  # a division of whole numbers reads the same worked out
            lines += [STAGE_TITLES[stage] + where + ":", write(tree)]
    if sympy.simplify(tree.value - expected_value(text)) != 0:
        raise NoResult()
    lines.append(ANSWER + plain(tree.value))
    return lines


def expected_value(text):
    return parse(text.replace("÷", "/"))


# ---------------------------------------------------------------- sums of fractions


def fraction_terms(node, sign=1):
    """The signed (numerator, denominator) terms of a sum of whole numbers and fractions of
    whole numbers, or None for any other expression."""
    if isinstance(node, Bin) and node.op in "+-":
        left = fraction_terms(node.left, sign)
        right = fraction_terms(node.right, sign if node.op == "+" else -sign)
        return left + right if left is not None and right is not None else None
    if isinstance(node, Num) and node.value.is_Integer:
        return [(sign * node.value, sympy.Integer(1))]
    if isinstance(node, Bin) and node.op == "/" and isinstance(node.left, Num) and \
            isinstance(node.right, Num) and node.left.value.is_Integer and \
            node.right.value.is_Integer and node.right.value != 0:
        denominator = node.right.value
        return [(sign * node.left.value * (1 if denominator > 0 else -1), abs(denominator))]
    return None


def is_fraction_sum(text):
    try:
        terms = fraction_terms(read(text))
    except NoResult:
        return False
    return bool(terms) and len(terms) > 1 and any(d != 1 for _, d in terms)


def signed_terms(parts):
    text = ""
    for index, part in enumerate(parts):
        negative = part.startswith("-")
        body = part[1:] if negative else part
        text += ("-" if negative else "") + body if index == 0 else \
            (" - " if negative else " + ") + body
    return text


def fraction_steps(text):
    terms = fraction_terms(read(text))
    if not terms:
        raise NoResult()
    denominator = sympy.ilcm(*[d for _, d in terms]) if len(terms) > 1 else terms[0][1]
    lines = ["Evaluate:", signed_terms([plain(n) + ("/" + plain(d) if d != 1 else "")
                                        for n, d in terms])]
    widened = [(n * denominator / d, denominator) for n, d in terms]
    if any(d != denominator for _, d in terms):
        lines += ["Put each term over the common denominator " + plain(denominator) + ":",
                  signed_terms([plain(n) + "/" + plain(d) for n, d in widened])]
    numerator = sum(n for n, _ in widened)
    lines += ["Combine the numerators over the common denominator:",
              "(" + signed_terms([plain(n) for n, _ in widened]) + ")/" + plain(denominator),
              "Work out the numerator:",
              plain(numerator) + "/" + plain(denominator)]
    result = sympy.Rational(numerator, denominator)
    common = sympy.igcd(numerator, denominator)
    if common > 1:
        lines += ["Cancel the common factor " + plain(common) + ":", plain(result)]
    if result != expected_value(text):
        raise NoResult()
    lines.append(ANSWER + plain(result))
    return lines


def is_stepped(text):
    """Whether `text` is an arithmetic expression with an operation to work out."""
    try:
        return not isinstance(read(text), Num)
    except NoResult:
        return False
