/*
 * Pins the exact strings that the LaTeX clean-up steps give, blanks included, since later steps
 * match on that text. The early tests call single rewriting steps, the middle ones run
 * displayLatex, which chains such steps, and the last builds an InputEquation and checks that its
 * display form is the same chain run on the cleaned LaTeX. Most tests are tables of input and
 * expected output, and a failing row prints its input. Changing the spacing in one step therefore
 * shows up both in that step's table and in the display tests.
 */
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "system/ui/math/MathFormula.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::InputEquation;
using velmora::LatexParser;

const LatexParser& parser() {
    return LatexParser::shared();
}

// The loops unpack this by position, so input must stay before output.
struct Case {
    std::string input;
    std::string output;
};

TEST(LatexParser, RewritesColumnArithmeticIntoOneLine) {
    const std::string column = "\\begin{array}{r} 12 \\\\ + 5 \\\\ \\hline \\end{array}";
    // The array wrapper and row break go and the rule under the column becomes the equals sign:
    // rows "12" and "+ 5" read as 12 + 5 =. Normalising then drops that sign, because nothing
    // stands to its right.
    EXPECT_EQ(parser().rewriteColumnArithmetic(column), " 12  +   5  = ");
    EXPECT_EQ(parser().normaliseEquationRows(parser().rewriteColumnArithmetic(column)),
              " 12  +   5  ");

    // Two rows that start with an operator are outside the supported shape, so the text comes back
    // unchanged instead of half rewritten.
    const std::string twoOperators = "\\begin{array}{r} 12 \\\\ + 5 \\\\ + 3 \\\\ \\hline "
                                     "\\end{array}";
    EXPECT_EQ(parser().rewriteColumnArithmetic(twoOperators), twoOperators);
    EXPECT_FALSE(parser().isColumnArithmetic(twoOperators));

    EXPECT_EQ(parser().rewriteColumnArithmetic(
                  "\\begin{array}{r} 42 \\\\ \\times 3 \\\\ \\hline \\end{array}"),
              " 42  \\times   3  = ");
}

TEST(LatexParser, RewritesLongDivision) {
    // The dividend moves to the front: 3 \longdiv { 123 } becomes 123 \div 3. A side that holds an
    // operator, such as x+1 or 12-3, gains parentheses so that the division applies to the whole
    // of it. Text without \longdiv passes through.
    const std::vector<Case> cases = {
        {"3 \\longdiv { 123 }", "{  { 123 } } \\div { 3  }"},
        {"x+1 \\longdiv { 123 }", "{  { 123 } } \\div ({ x+1  })"},
        {"3 \\longdiv { 12-3 }", "({  { 12-3 } }) \\div { 3  }"},
        {"x \\div 3", "x \\div 3"},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(velmora::latexRewriteLongDivision(input), output) << input;
    }
}

TEST(LatexParser, StripsArrayWrappersAndOperatorNames) {
    EXPECT_EQ(parser().stripArrayWrappers("\\left\\{\\begin{array}{l} x=1 \\end{array}\\right."),
              "{ x=1 ");
    // Sized round and square brackets vanish together with their \left and \right, while the
    // system's opening brace above survives as a plain "{".
    EXPECT_EQ(parser().stripArrayWrappers("\\left( x \\right) + \\left[ y \\right]"), " x  +  y ");
    // The wrapper is recognised with or without its backslash. The name arcsec turns into a
    // command, but sgn is left as bare letters.
    EXPECT_EQ(velmora::latexReplaceOperatorNames("\\operatorname{arcsec} x + operatorname{sgn}"),
              "\\arcsec x + sgn");
}

TEST(LatexParser, NormalisesEquationRows) {
    // A row is respaced when it holds exactly one equals sign, also when written {=}. An empty
    // right side loses the sign, as in "x =", but an empty left side keeps it. With two signs, as
    // in x = y = z, the row is left alone.
    const std::vector<Case> cases = {
        {"= 5", " =  5"},
        {"x =", "x "},
        {"x + 1", "x + 1"},
        {"x = y = z", "x = y = z"},
        {"x {=} 2 \\\\ y = 3", "x  =  2 \\\\ y  =  3"},
        // A row that is not one equation stays, and no row break dangles at the end.
        {"x + y = 3 \\\\ x - y", "x + y  =  3 \\\\ x - y"},
        {"a = b = c \\\\ x = 1", "a = b = c \\\\ x  =  1"},
        {"", ""},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(parser().normaliseEquationRows(input), output) << input;
    }
}

TEST(LatexParser, BlankTextHasNoLetterOrDigit) {
    EXPECT_TRUE(parser().isBlankText(""));
    EXPECT_TRUE(parser().isBlankText("  { } "));
    EXPECT_FALSE(parser().isBlankText(" } 5"));
    // The letters of a command name count, so a lone symbol command is content and not blank.
    EXPECT_FALSE(parser().isBlankText("\\pi"));
    EXPECT_FALSE(parser().isBlankText("\u0663")); // an Arabic-Indic digit is a digit
}

TEST(LatexParser, RunsTheWholeDisplayChain) {
    // Expected texts combine several steps: the array and its brace go, the argument of \sin gains
    // parentheses, and the index of a root moves in front of it as a superscript.
    const std::vector<Case> cases = {
        {"\\left\\{\\begin{array}{l} x+y=3 \\\\ x-y=1 \\end{array}\\right.",
         "x+y = 3 \\\\  x-y = 1"},
        {"x^{2}+3 x+2=0", "x^{2}+3 x+2 = 0"},
        {"\\sin x=\\frac{1}{2}", "\\sin (x) = \\frac{1}{2}"},
        {"\\sqrt[3]{x}=2", "^{3} \\sqrt{x} = 2"},
        {"", ""},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(parser().displayLatex(input), output) << input;
    }
}

// Words the recognition leaves in the maths are set as words: upright and a word space away
// from the maths beside them, as when they come as text groups.
TEST(LatexParser, PlainWordsOfAProblemBecomeTextGroups) {
    // The rows mark the limits of word detection: "Solve" is wrapped, while the short "if", the
    // spaced single letters a b c, the abc inside a fraction and the abc joined to +1 stay maths.
    // A group that is already \text only loses its inner blanks.
    const std::vector<Case> cases = {
        {"Solve x^{2}=4", "\\text{Solve} x^{2} = 4"},
        {"Find x if x+1=2", "\\text{Find} x if x+1 = 2"},
        {"\\text { Solve } x^{2}", "\\text {Solve} x^{2}"},
        {"\\begin{cases} x+y=3 \\\\ x-y=1 \\end{cases}",
         "\\begin{cases} x+y = 3 \\\\  x-y = 1 \\end{cases}"},
        {"\\frac{abc}{d}=1", "\\frac{abc}{d} = 1"},
        {"a b c=1", "a b c = 1"},
        {"abc+1", "abc+1"},
        {"\\sin x=\\pi", "\\sin (x) = \\pi"},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(parser().displayLatex(input), output) << input;
    }
    // Compares typeset widths because a plain blank in maths takes no room, so equal strings would
    // not prove that the word stands apart. A formula without a box counts as width 0.
    const auto width = [](const std::string& latex) {
        const auto formula =
            sys::ui::math::typesetLatex(latex, 20, sys::ui::math::MathStyle::display);
        return formula.box ? formula.box->width : 0.0;
    };
    EXPECT_NEAR(width(parser().displayLatex("Solve x^{2}")), width("\\text{Solve}\\ x^{2}"), 0.5);
    EXPECT_EQ(velmora::latexWrapPlainWords("x \\left\\{ abcd \\right."),
              "x \\left\\{ \\text{abcd} \\right.");
    // The \text group never closes, so everything after it belongs to the group and abc is not
    // wrapped.
    EXPECT_EQ(velmora::latexWrapPlainWords("\\text{open {brace abc"), "\\text{open {brace abc");
}

TEST(LatexParser, RecognisesMatricesSystemsAndUnclosedBrackets) {
    const std::string matrix = "\\left[\\begin{array}{ll} 1 & 2 \\\\ 3 & 4 \\end{array}\\right]";
    EXPECT_TRUE(velmora::latexIsMatrixCandidate(matrix));
    // An equals sign in a cell makes this no matrix, although the brackets and columns fit. The
    // next check lacks the surrounding brackets.
    EXPECT_FALSE(velmora::latexIsMatrixCandidate(
        "\\left[\\begin{array}{ll} 1 & 2 \\\\ 3 & 4 = 5 \\end{array}\\right]"));
    EXPECT_FALSE(velmora::latexIsMatrixCandidate("\\begin{array}{ll} 1 \\end{array}"));
    EXPECT_TRUE(velmora::latexIsEquationSystem("\\begin{array}{l} x=1 \\end{array}"));
    // A closing bracket of another kind does not close the brace, whereas one ")" and one "("
    // cancel out even in the wrong order.
    EXPECT_TRUE(velmora::latexHasUnclosedBracket("{ x ]"));
    EXPECT_FALSE(velmora::latexHasUnclosedBracket("x)("));
    // The brace goes when it opens the text and a row break follows. With x before it, or with a
    // single row, it stays.
    EXPECT_EQ(velmora::latexStripLeadingBracket("{ a=1 \\\\ b=2=3"), " a=1 \\\\ b=2=3");
    EXPECT_EQ(velmora::latexStripLeadingBracket("x { a=1 \\\\ b=2=3"), "x { a=1 \\\\ b=2=3");
    EXPECT_EQ(velmora::latexStripLeadingBracket("{ a=1"), "{ a=1");
}

TEST(InputEquation, BuildsFromTheRecognitionReply) {
    // The first argument is empty, so the second supplies the LaTeX. Only the \operatorname
    // wrapper is cut, which leaves {sin} in braces, and ^(*) in the Wolfram text shrinks to *.
    const auto equation =
        InputEquation::fromRecognition("", "\\operatorname{sin} x=0", "sin(x)^(*)=0");
    EXPECT_EQ(equation.latex, "{sin} x=0");
    EXPECT_EQ(equation.wolframInput, "sin(x)*=0");
    EXPECT_FALSE(equation.isMatrixEquation);
    EXPECT_EQ(equation.displayLatex, parser().displayLatex(equation.latex));

    // A first argument with content wins, so "ignored" must not appear in the result, and the
    // matrix keeps its brackets and array.
    const auto matrix = InputEquation::fromRecognition(
        "\\left[\\begin{array}{ll} 1 & 2 \\\\ 3 & 4 \\end{array}\\right]", "ignored",
        "{{1,2},{3,4}}");
    EXPECT_TRUE(matrix.isMatrixEquation);
    EXPECT_EQ(matrix.latex, "\\left[\\begin{array}{ll} 1 & 2 \\\\ 3 & 4 \\end{array}\\right]");
}

} // namespace
