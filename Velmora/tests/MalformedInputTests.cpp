#include "Velmora/Solving/EquationParser.hpp"
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/LatexSplitState.hpp"
#include "Velmora/Solving/Node.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "Velmora/Solving/WolframParser.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace velmora;

std::string repeated(const std::string& unit, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) {
        text += unit;
    }
    return text;
}

template <typename NodeType>
std::size_t treeDepth(const NodeType& node) {
    std::size_t deepest = 0;
    for (const auto& child : node.children()) {
        deepest = std::max(deepest, treeDepth(*child));
    }
    return deepest + 1;
}

struct Malformed {
    std::string name;
    std::string text;
};

const std::vector<Malformed>& malformedInputs() {
    static const std::vector<Malformed> inputs = {
        {"empty", ""},
        {"blanks", " \t  "},
        {"unbalanced openings", "{{[((x"},
        {"unbalanced closings", "x)]}}}"},
        {"stray carets", "^^x^^^"},
        {"stray operators", "= == != <- -> \\\\ \\n \\"},
        {"lone keywords", "lim sum integral sqrt log limsum"},
        {"malformed UTF-8", "\xff\xfe(\xc3 x^2=\xe2\x82"},
        {"nested parentheses", repeated("(", 5000) + "x" + repeated(")", 5000)},
        {"nested braces", repeated("{", 5000) + "x" + repeated("}", 5000)},
        {"nested exponents", repeated("^(", 3000) + "x" + repeated(")", 3000)},
        {"long line", repeated("x + 1 = theta ", 4000)},
        {"long sum head", "sum_(k) " + repeated("k ", 20000)},
        {"long word", repeated("a", 20000) + "1"},
        {"many trigonometric commands", repeated("\\sin ", 200) + "x = 1"},
        {"many root indices", repeated("\\sqrt[3]{x}", 2000)},
        {"many rows", repeated("x=1\\\\", 2000)},
        {"open fractions", repeated("\\frac{1}{", 2000)},
        {"squared letters", repeated("ab^2 ", 2000) + "="},
    };
    return inputs;
}

TEST(MalformedInput, EveryParserReturnsPromptly) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [name, text] : malformedInputs()) {
        SCOPED_TRACE(name);
        const auto answer = WolframParser::shared().parse(text);
        EXPECT_LE(treeDepth(*answer), static_cast<std::size_t>(WolframParser::maximumNesting) + 4);
        answer->toLatex();

        const auto tree = buildExpressionTree(text);
        EXPECT_LE(treeDepth(*tree), static_cast<std::size_t>(maximumLatexNesting) + 2);
        tree->displayText();

        InputEquation::fromRecognition(text, text, text);
        EquationParser::parse(text);
    }
    // Generous enough for a sanitizer build; without the bounds some of these take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(MalformedInput, DeepGroupsKeepTheirTextBelowTheNestingBound) {
    const std::string text = repeated("(", 200) + "x" + repeated(")", 200);
    const std::string display = LatexParser::shared().displayLatex(text);
    EXPECT_EQ(std::count(display.begin(), display.end(), '('), 200);
    EXPECT_EQ(std::count(display.begin(), display.end(), 'x'), 1);
}

TEST(MalformedInput, LongChainsOfTrigonometricCommandsKeepEveryCommand) {
    // A group is rewritten only while it holds few commands; a long chain is written out in
    // bounded pieces instead.
    const std::string text = repeated("\\sin ", 40) + "x";
    const auto start = std::chrono::steady_clock::now();
    const std::string display = buildExpressionTree(text)->displayText();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(text::split(display, "\\sin").size(), 41u);
    EXPECT_EQ(buildExpressionTree("\\sin \\sin x")->displayText(), "\\sin \\sin (x)");
}

// Runs `work` once and reports how long it took.
template <typename Work>
std::chrono::duration<double> timeOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

// Shapes that once took seconds each must now take a small fraction of a second; unoptimised
// sanitizer builds run twenty to thirty times slower.
#ifdef NDEBUG
constexpr std::chrono::duration<double> prompt = std::chrono::milliseconds(400);
#else
constexpr std::chrono::duration<double> prompt = std::chrono::seconds(8);
#endif

std::string answerLatex(const std::string& text) {
    return WolframParser::shared().parse(text)->toLatex();
}

TEST(MalformedInput, SumHeadsRenderPromptly) {
    EXPECT_LT(timeOf([] { answerLatex(repeated("sum_(", 200)); }), prompt);
    EXPECT_LT(timeOf([] { answerLatex("sum" + repeated("a", 16000)); }), prompt);
    EXPECT_EQ(answerLatex("sum_(k=1)^n k"), "\\sum  _ {k = 1} ^ {n}    k");
}

TEST(MalformedInput, LimitHeadsAndRootIndicesArePrompt) {
    EXPECT_LT(timeOf([] { answerLatex(repeated("lim_(x->", 2000)); }), prompt);
    EXPECT_LT(timeOf([] { LatexParser::shared().displayLatex(repeated("\\sqrt [", 4600)); }),
              prompt);
    EXPECT_EQ(LatexParser::shared().displayLatex("\\sqrt [ 3 ] { x } + \\sqrt [ n ] { y }"),
              "^{3} \\sqrt {x} + ^{n} \\sqrt {y}");
}

TEST(MalformedInput, TrigonometricChainsWithGroupsArePrompt) {
    // Eight commands, each followed by a group: the rewriting once read every node again for
    // each command open around it.
    const std::string chain = "\\sin \\cos \\sin \\cos \\sin \\cos \\sin \\cos (x) (x) (x) (x) "
                              "(x) (x) (x) (x) ";
    std::string display;
    EXPECT_LT(timeOf([&] { display = LatexParser::shared().displayLatex(chain); }), prompt);
    EXPECT_EQ(display,
              "\\sin xxxxxxxx\\cos \\sin \\cos \\sin \\cos \\sin \\cos () () () () () () () ()");
}

TEST(MalformedInput, LongAndNestedAnswerLinesParseInLinearTime) {
    // The text being read was copied for every character, and every level of brackets read
    // its whole inside again.
    const std::string line = repeated("the value of x ", 34000);
    EXPECT_LT(timeOf([&] { answerLatex(line); }), prompt);
    EXPECT_LT(timeOf([] { answerLatex(repeated("integral(x)", 60000)); }), prompt);

    const std::string nested = repeated("(", 64) + line + repeated(")", 64);
    std::string latex;
    EXPECT_LT(timeOf([&] { latex = answerLatex(nested); }), prompt);
    EXPECT_EQ(std::count(latex.begin(), latex.end(), '('), 64);
    EXPECT_EQ(std::count(latex.begin(), latex.end(), ')'), 64);
    EXPECT_EQ(text::split(latex, "\\text {value}").size(), 34001u);
}

TEST(MalformedInput, NestedLatexIsReadOncePerLevel) {
    // Every level of braces read its whole inside again and kept a copy of it.
    const std::string inside = repeated("x + 1 ", 180000);
    const std::string nested = repeated("{", 64) + inside + repeated("}", 64);
    std::string display;
    EXPECT_LT(timeOf([&] { display = LatexParser::shared().displayLatex(nested); }), prompt);
    EXPECT_EQ(display, repeated("{", 64) + text::trimmingBlanks(inside) + repeated("}", 64));

    const auto tree = buildExpressionTree(nested);
    const Node* group = tree.get();
    while (group->children().size() == 3) {
        group = group->children()[1].get();
    }
    EXPECT_EQ(group->valueText(), inside);
}

} // namespace
