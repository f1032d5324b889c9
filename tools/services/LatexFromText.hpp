// How the recognition service turns the text the OCR engine read from a printed problem into
// LaTeX and into answer-service input. The mapping, in order:
//  1. Blanks are dropped, and empty lines.
//  2. Look-alikes become what a printed problem means: the dashes and the minus sign "−" become
//     "-", "×" and "·" become "\times", "÷" becomes "\div", "≤" and "≥" become "\leq" and
//     "\geq", and "<=" and ">=" do too.
//  3. Powers: "^" and what follows (a number, a letter, or a bracketed group whose brackets go)
//     become "^{…}" (brackets nested over 16 deep stay as they are). A digit that directly follows
//     a letter or a closing bracket is a raised exponent the engine read on the line ("x2" is x²):
//     in printed school problems a number before a letter is a coefficient and one after it a
//     power.
//  4. Fractions: "a/b", where each side is a number, a number with letters ("3x"), a letter, or
//     a bracketed group, become "\frac{a}{b}" (a group's brackets go).
//  5. Several lines are a system: "\begin{array}{l}" line "\\" line … "\end{array}".
// The answer-service input is the text after steps 1 and 2 with "^" powers, "/" fractions and
// the lines joined by ", ".
#pragma once

#include <string>
#include <string_view>

namespace tools {

struct RecognisedProblem {
    std::string latex;   ///< empty when nothing was read
    std::string wolfram; ///< the answer-service input
};

RecognisedProblem latexFromText(std::string_view text);

} // namespace tools
