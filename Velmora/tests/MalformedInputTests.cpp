#include "Velmora/Solving/EquationParser.hpp"
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/LatexSplitState.hpp"
#include "Velmora/Solving/Node.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "Velmora/Solving/WolframParser.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <functional>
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

// A malformed shape; `text(8)` is the full-size example and `text(1)` an eighth of it, for the
// growth check. Shapes with no size give the same text at every scale.
struct Malformed {
    std::string name;
    std::function<std::string(std::size_t)> text;
};

Malformed fixed(std::string name, std::string text) {
    return {std::move(name), [text = std::move(text)](std::size_t) { return text; }};
}

// `head`, then `unit` repeated `count / 8` times per scale step, then `tail`.
Malformed scaled(std::string name, std::string head, std::string unit, int count,
                 std::string tail = {}) {
    return {std::move(name), [=](std::size_t scale) {
                return head + repeated(unit, count / 8 * static_cast<int>(scale)) + tail;
            }};
}

// Opening units, a middle and as many closing units.
Malformed nested(std::string name, std::string open, std::string middle, std::string close,
                 int count) {
    return {std::move(name), [=](std::size_t scale) {
                const int times = count / 8 * static_cast<int>(scale);
                return repeated(open, times) + middle + repeated(close, times);
            }};
}

const std::vector<Malformed>& malformedInputs() {
    static const std::vector<Malformed> inputs = {
        fixed("empty", ""),
        fixed("blanks", " \t  "),
        fixed("unbalanced openings", "{{[((x"),
        fixed("unbalanced closings", "x)]}}}"),
        fixed("stray carets", "^^x^^^"),
        fixed("stray operators", "= == != <- -> \\\\ \\n \\"),
        fixed("lone keywords", "lim sum integral sqrt log limsum"),
        fixed("malformed UTF-8", "\xff\xfe(\xc3 x^2=\xe2\x82"),
        nested("nested parentheses", "(", "x", ")", 5000),
        nested("nested braces", "{", "x", "}", 5000),
        nested("nested exponents", "^(", "x", ")", 3000),
        scaled("long line", "", "x + 1 = theta ", 4000),
        scaled("long sum head", "sum_(k) ", "k ", 20000),
        scaled("long word", "", "a", 20000, "1"),
        scaled("many trigonometric commands", "", "\\sin ", 200, "x = 1"),
        scaled("many root indices", "", "\\sqrt[3]{x}", 2000),
        scaled("many rows", "", "x=1\\\\", 2000),
        scaled("open fractions", "", "\\frac{1}{", 2000),
        scaled("squared letters", "", "ab^2 ", 2000, "="),
    };
    return inputs;
}

void readWithEveryParser(const std::string& text) {
    WolframParser::shared().parse(text)->toLatex();
    buildExpressionTree(text)->displayText();
    InputEquation::fromRecognition(text, text, text);
    EquationParser::parse(text);
}

// `work` on the input of size 8n takes about 8 times as long as on the input of size n.
template <typename MakeInput, typename Work>
void expectLinear(std::size_t n, MakeInput makeInput, Work work) {
    const auto growth = sys::testing::measureGrowthOn(n, makeInput, work);
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

TEST(MalformedInput, EveryParserBoundsItsNesting) {
    for (const auto& [name, makeText] : malformedInputs()) {
        SCOPED_TRACE(name);
        const std::string text = makeText(8);
        const auto answer = WolframParser::shared().parse(text);
        EXPECT_LE(treeDepth(*answer), static_cast<std::size_t>(WolframParser::maximumNesting) + 4);
        const auto tree = buildExpressionTree(text);
        EXPECT_LE(treeDepth(*tree), static_cast<std::size_t>(maximumLatexNesting) + 2);
        readWithEveryParser(text);
    }
}

TEST(MalformedInput, EveryParserReadsMalformedShapesInLinearTime) {
    for (const auto& [name, makeText] : malformedInputs()) {
        if (makeText(1) != makeText(8)) {
            SCOPED_TRACE(name);
            expectLinear(1, makeText, readWithEveryParser);
        }
    }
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
    EXPECT_EQ(text::split(buildExpressionTree(text)->displayText(), "\\sin").size(), 41u);
    EXPECT_EQ(buildExpressionTree("\\sin \\sin x")->displayText(), "\\sin \\sin (x)");
    expectLinear(
        40, [](std::size_t count) { return repeated("\\sin ", int(count)) + "x"; },
        [](const std::string& chain) { buildExpressionTree(chain)->displayText(); });
}

std::string answerLatex(const std::string& text) {
    return WolframParser::shared().parse(text)->toLatex();
}

// `repeated(unit, count)` for a growth check.
auto repeating(std::string unit, std::string tail = {}) {
    return [unit = std::move(unit), tail = std::move(tail)](std::size_t count) {
        return repeated(unit, static_cast<int>(count)) + tail;
    };
}

TEST(MalformedInput, SumHeadsRenderInLinearTime) {
    expectLinear(25, repeating("sum_("), answerLatex);
    expectLinear(
        2000, [](std::size_t count) { return "sum" + repeated("a", int(count)); }, answerLatex);
    EXPECT_EQ(answerLatex("sum_(k=1)^n k"), "\\sum  _ {k = 1} ^ {n}    k");
}

TEST(MalformedInput, LimitHeadsAndRootIndicesReadInLinearTime) {
    expectLinear(250, repeating("lim_(x->"), answerLatex);
    expectLinear(575, repeating("\\sqrt ["),
                 [](const std::string& text) { LatexParser::shared().displayLatex(text); });
    EXPECT_EQ(LatexParser::shared().displayLatex("\\sqrt [ 3 ] { x } + \\sqrt [ n ] { y }"),
              "^{3} \\sqrt {x} + ^{n} \\sqrt {y}");
}

TEST(MalformedInput, TrigonometricChainsWithGroupsReadInLinearTime) {
    // Commands, each followed by a group: the rewriting once read every node again for each
    // command open around it.
    const std::string chain = "\\sin \\cos \\sin \\cos \\sin \\cos \\sin \\cos (x) (x) (x) (x) "
                              "(x) (x) (x) (x) ";
    EXPECT_EQ(LatexParser::shared().displayLatex(chain),
              "\\sin xxxxxxxx\\cos \\sin \\cos \\sin \\cos \\sin \\cos () () () () () () () ()");
    expectLinear(
        8,
        [](std::size_t pairs) {
            return repeated("\\sin \\cos ", int(pairs)) + repeated("(x) (x) ", int(pairs));
        },
        [](const std::string& text) { LatexParser::shared().displayLatex(text); });
}

TEST(MalformedInput, LongAndNestedAnswerLinesParseInLinearTime) {
    // The text being read was copied for every character, and every level of brackets read
    // its whole inside again.
    expectLinear(4250, repeating("the value of x "), answerLatex);
    expectLinear(7500, repeating("integral(x)"), answerLatex);
    // Depth and length grow together, up to the nesting bound.
    expectLinear(
        8,
        [](std::size_t depth) {
            return repeated("(", int(depth)) + repeated("the value of x ", 530 * int(depth)) +
                   repeated(")", int(depth));
        },
        answerLatex);

    const std::string line = repeated("the value of x ", 34000);
    const std::string latex = answerLatex(repeated("(", 64) + line + repeated(")", 64));
    EXPECT_EQ(std::count(latex.begin(), latex.end(), '('), 64);
    EXPECT_EQ(std::count(latex.begin(), latex.end(), ')'), 64);
    EXPECT_EQ(text::split(latex, "\\text {value}").size(), 34001u);
}

TEST(MalformedInput, NestedLatexIsReadOncePerLevel) {
    // Every level of braces read its whole inside again and kept a copy of it.
    const std::string inside = repeated("x + 1 ", 180000);
    const std::string nested = repeated("{", 64) + inside + repeated("}", 64);
    const std::string display = LatexParser::shared().displayLatex(nested);
    EXPECT_EQ(display, repeated("{", 64) + text::trimmingBlanks(inside) + repeated("}", 64));

    const auto tree = buildExpressionTree(nested);
    const Node* group = tree.get();
    while (group->children().size() == 3) {
        group = group->children()[1].get();
    }
    EXPECT_EQ(group->valueText(), inside);

    // Depth and length grow together, up to the nesting bound.
    expectLinear(
        8,
        [](std::size_t depth) {
            return repeated("{", int(depth)) + repeated("x + 1 ", 2800 * int(depth)) +
                   repeated("}", int(depth));
        },
        [](const std::string& text) { LatexParser::shared().displayLatex(text); });
}

} // namespace
