/*
 * Pins how a tree of nodes turns into LaTeX and how plain-text words and signs become commands.
 * Most cases put one value in a leaf, render its parent and compare the exact string, blanks
 * included, since the renderer's spacing is part of what is checked. The remaining tests cover
 * child order and parent links, the word replacement of convert on its own, and the size and order
 * of its table.
 */
#include "Velmora/Solving/SolutionNode.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::SolutionNode;

// The LaTeX of a node holding one leaf with `value`.
std::string renderLeaf(const std::string& value) {
    // The parent's own value, "line", appears in none of the expected strings: a node with
    // children renders only those children.
    SolutionNode node("line");
    node.addChild(std::make_unique<SolutionNode>(value));
    return node.toLatex();
}

struct LeafCase {
    std::string value;
    std::string latex;
};

TEST(SolutionNode, RendersEachConstructOfALeaf) {
    const std::vector<LeafCase> cases = {
        {"integral ", "\\int "},
        {"integral_0^1 ", "\\int  _ {0} ^ {1 } "},
        {"integral", "\\int  _ {} ^ {} "},
        {"sum_(k=1)^n", "\\sum  _ {k = 1} ^ {n} "},
        {"sum_(n=1)^infinity", "\\sum  _ {n = 1} ^ {\\infty} "},
        {"sum k = 10", "sum k = 10"},
        {"lim_(x->0)", "\\lim _ {x \\rightarrow 0} "},
        {"lim_(x<-0)", "\\lim _ {x \\leftarrow 0} "},
        {"limit ", "limit "},
        {"sqrt(x + 1)", " \\sqrt {x + 1}"},
        {"sqrt(x)(x)", " \\sqrt {(x)(x)}"},
        {"sqrt((x)", " \\sqrt {((x)}"},
        {"log(x)", " \\log {(x)}"},
        {"^2", " ^{2} "},
        {"^2 ", " ^{2 } "},
        {"^2(x)", " ^{2} (x)"},
        {"theta", " \\theta"},
        {"<=", "  \\leq"},
        {"a", " a"},
        // Words of prose are text; runs of variables and operator names are maths.
        {"ab", " ab"},
        {"x = abc", " x = abc"},
        {"2 abc = 6", " 2 abc = 6"},
        {"dx", " dx"},
        {"ln", " \\ln"},
        {"x-intercept", " \\text {x-intercept}"},
        {"Add 3 to both sides", " \\text {Add}\\  3 \\text {to} \\text {both} \\text {sides}"},
        {"x = 2 gives 0 > 0, false", " x = 2 \\text {gives}\\  0 > 0, \\text {false}"},
        {"so Solve, or", " \\text {so} \\text {Solve,} \\text {or}"},
        {"L\u00f6sung", " \\text {L\u00f6sung}"},
        {"\\\\", " \\\\"},
        {"/", " /"},
        {",", " ,"},
        {"x  y", " x   y"},
    };
    // The loop uses EXPECT, so one wrong leaf does not hide the cases after it, and the message
    // names the leaf that failed.
    for (const auto& [value, latex] : cases) {
        EXPECT_EQ(renderLeaf(value), latex) << "leaf: " << value;
    }
}

TEST(SolutionNode, RendersInnerNodesInOrderAndArrowsAsCommands) {
    SolutionNode root("root");
    // A root without children renders as nothing, not as its own value.
    EXPECT_EQ(root.toLatex(), "");

    // The group has the same value as its only child, yet "x+1" appears once in the result,
    // because the value of an inner node is not printed. Each leaf brings its own leading blank.
    auto group = std::make_unique<SolutionNode>("x+1");
    group->addChild(std::make_unique<SolutionNode>("x+1"));
    root.addChild(std::make_unique<SolutionNode>("2"));
    root.addChild(std::move(group));
    root.addChild(std::make_unique<SolutionNode>("f->"));
    EXPECT_EQ(root.toLatex(), " 2 x+1 f\\rightarrow");
}

TEST(SolutionNode, DropsChildrenWithoutValueAndLinksParents) {
    SolutionNode root("root");
    root.addChild(std::make_unique<SolutionNode>(""));
    root.addChild(std::make_unique<SolutionNode>("a"));
    // Two children were offered and one is kept. The size is asserted fatally because front() on
    // an empty list would be undefined.
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.children().front()->parent(), &root);
    EXPECT_EQ(root.parent(), nullptr);
}

// Longer words must win: were "sin" replaced inside "arcsin", the result would be "arc\sin" and
// not "\arcsin". Words that merely contain a name, such as "point" with "pi", stay, and so does a
// name that already has its backslash.
TEST(SolutionNode, ConvertReplacesWholeWordsLongestFirst) {
    const SolutionNode node("n");
    const std::vector<LeafCase> cases = {
        {"(pi/2)", "(\\pi/2)"},
        {"sinh(x)", "\\sinh(x)"},
        {"arcsin(x) + sin(x)", "\\arcsin(x) + \\sin(x)"},
        {"theta + beta + eta", "\\theta + \\beta + \\eta"},
        {"verepsilon", "\\varepsilon"},
        {"x->infinity", "x \\rightarrow \\infty"},
        {"a>=b, a!=c", "a \\geq b, a \\neq c"},
        {"Sigma: n", "\\Sigma n"},
        {"point spin", "point spin"},
        {"\\pi + pi", "\\pi + pi"},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(node.convert(input).text, output) << "input: " << input;
    }
    // The changed flag tells whether a replacement took place, so a caller need not compare the
    // texts.
    EXPECT_TRUE(node.convert("pi").changed);
    EXPECT_FALSE(node.convert("x + 1").changed);
}

TEST(SolutionNode, TableKeepsItsFiftyEightEntries) {
    const auto& dict = SolutionNode::convertDict();
    ASSERT_EQ(dict.size(), 58u);
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(dict.front(), (std::pair<std::string, std::string>{"arcsin", "\\arcsin"}));
    EXPECT_EQ(dict[13], (std::pair<std::string, std::string>{"\\n", "\\\\"}));
    EXPECT_EQ(dict.back(), (std::pair<std::string, std::string>{"Omega", "\\Omega"}));
}

} // namespace
