/*
 * Runs the solving engine over two text files, one of problems and one of answers, with one entry
 * to a line. Problems go through one parser and answers through another, and the LaTeX that comes
 * out is checked for being present, for its number of rows and for typesetting without an error.
 * Two further tests look at the spacing of words in answers and at the type given to certain
 * answer lines. The files are found through an environment variable, so it has to be set before
 * the tests run.
 */
#include "Velmora/Solving/EquationParser.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "Velmora/Solving/WolframParser.hpp"
#include "system/ui/math/MathFormula.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace velmora;

std::vector<std::string> corpus(const std::string& name) {
    // An unset variable counts as an empty folder name, because building a string from a null
    // pointer is undefined.
    const char* folder = std::getenv("VELMORA_TEST_DATA");
    std::ifstream file(std::string(folder ? folder : "") + "/solving/" + name);
    std::vector<std::string> lines;
    // A file that cannot be opened gives no lines rather than an error; the size checks in the
    // tests turn that into a failure.
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SolvingCorpus, EveryProblemHasADisplayText) {
    const auto problems = corpus("problems.txt");
    // Without this a missing file would let the loop run zero times and the test pass.
    ASSERT_GE(problems.size(), 100u);
    for (const auto& problem : problems) {
        EXPECT_FALSE(LatexParser::shared().displayLatex(problem).empty()) << problem;
    }
}

TEST(SolvingCorpus, EveryAnswerLineBecomesALatexRow) {
    const auto answers = corpus("answers.txt");
    ASSERT_GE(answers.size(), 100u);
    for (const auto& answer : answers) {
        const std::string latex = WolframParser::shared().parse(answer)->toLatex();
        // An answer separates its lines with the two characters backslash and n, not with a real
        // line feed, and LaTeX separates rows with two backslashes. An answer with one such
        // separator has two parts and must give two rows.
        EXPECT_EQ(text::split(latex, "\\\\").size(), text::split(answer, "\\n").size()) << answer;
    }
}

// Every display LaTeX the engine makes of the corpus (problems and answers) typesets in the math
// label without an error.
TEST(SolvingCorpus, EveryDisplayLatexTypesets) {
    std::vector<std::string> latexTexts;
    for (const auto& problem : corpus("problems.txt")) {
        latexTexts.push_back(LatexParser::shared().displayLatex(problem));
    }
    for (const auto& answer : corpus("answers.txt")) {
        latexTexts.push_back(WolframParser::shared().parse(answer)->toLatex());
    }
    ASSERT_GE(latexTexts.size(), 200u);
    for (const auto& latex : latexTexts) {
        // The size of 20 and the display style are the same as in the width test below.
        const auto formula =
            sys::ui::math::typesetLatex(latex, 20, sys::ui::math::MathStyle::display);
        EXPECT_FALSE(formula.error) << latex << ": " << formula.error.value_or("");
    }
}

// The engine writes prose words of answers as \text groups with no space before them; shown,
// they stand apart from the maths beside them as with explicit spaces on both sides.
TEST(SolvingCorpus, WordsOfAnAnswerStandApartFromItsMaths) {
    struct Case {
        std::string answer;
        std::string spaced;
    };
    const Case cases[] = {
        {"x - 3 = 0 or x - 2 = 0", "x - 3 = 0\\ \\text{or}\\ x - 2 = 0"},
        {"x = 2 or x = 3", "x = 2\\ \\text{or}\\ x = 3"},
        {"15% of 80", "15\\%\\ \\text{of}\\ 80"},
        {"Solve x^2", "\\text{Solve}\\ x^{2}"},
        {"x = 2 and y = 1", "x = 2\\ \\text{and}\\ y = 1"},
    };
    const auto width = [](const std::string& latex) {
        const auto formula =
            sys::ui::math::typesetLatex(latex, 20, sys::ui::math::MathStyle::display);
        // An expectation does not stop the lambda, so a formula without a box goes on as width 0
        // and the width comparison still runs.
        EXPECT_FALSE(formula.error) << latex << ": " << formula.error.value_or("");
        return formula.box ? formula.box->width : 0.0;
    };
    for (const auto& test : cases) {
        const std::string latex = WolframParser::shared().parse(test.answer)->toLatex();
        SCOPED_TRACE(test.answer + " as " + latex);
        // Widths are compared instead of the LaTeX texts, since the two are written differently.
        // The tolerance is 0.1 * 20 = 2, a tenth of the size passed in.
        EXPECT_NEAR(width(latex), width(test.spaced), 0.1 * 20);
    }
}

TEST(SolvingCorpus, AnswerTextsGetTheirTypes) {
    const auto answers = corpus("answers.txt");
    // Makes the fixed indexes below valid. They tie this test to the order of the file's lines: a
    // line put in near the top shifts the expected types.
    ASSERT_GE(answers.size(), 12u);
    EXPECT_EQ(EquationParser::parse(answers[0]), EquationParser::EquationType::quadraticEquation);
    EXPECT_EQ(EquationParser::parse(answers[2]), EquationParser::EquationType::trigonometry);
    EXPECT_EQ(EquationParser::parse(answers[3]), EquationParser::EquationType::integration);
}

} // namespace
