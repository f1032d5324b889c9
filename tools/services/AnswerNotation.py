"""The answer service's notation: reading a problem's text into SymPy (only maths reaches
SymPy's parser) and writing results in the service's plain-text notation."""

import re

import sympy
from sympy.parsing.sympy_parser import (convert_xor, implicit_multiplication_application,
                                        parse_expr, standard_transformations)

# The service's prefix of the last line of a steps text, the answer.
ANSWER = "Answer: | \n | "
TRANSFORMATIONS = standard_transformations + (implicit_multiplication_application, convert_xor)
ALLOWED_NAMES = {name: getattr(sympy, name) for name in (
    "sin", "cos", "tan", "cot", "sec", "csc", "asin", "acos", "atan", "sinh", "cosh", "tanh",
    "exp", "log", "ln", "sqrt", "pi", "E", "I", "oo", "Abs", "factorial")}
ALLOWED_NAMES["e"] = sympy.E
WORDS = re.compile(r"[A-Za-z]+")
# Only maths reaches SymPy's parser (which evaluates what it reads): no underscores, quotes or
# brackets other than round ones, and a dot only inside a decimal number.
SAFE_TEXT = re.compile(r"^[0-9A-Za-z\s+\-*/^().,!]*$")
UNSAFE_DOT = re.compile(r"(?<![0-9])\.|\.(?![0-9])")
# SymPy's name of the imaginary unit, where it stands as a word of its own.
IMAGINARY_UNIT = re.compile(r"(?<![A-Za-z_])I(?![A-Za-z_])")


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
    """The answer service's plain-text notation: "x^2 - 5 x + 6", "sqrt(2)", "2/3", "-2 i"
    (the imaginary unit is "i", which SymPy writes "I")."""
    text = sympy.sstr(expression, order="lex")
    text = text.replace("**", "^")
    text = re.sub(r"(?<=[\w)])\*(?=[\w(])", " ", text)
    text = text.replace("*", " ")
    return IMAGINARY_UNIT.sub("i", text)


def plain_equation(left, right):
    return plain(left) + " = " + plain(right)
