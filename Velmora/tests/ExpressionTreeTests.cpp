/*
 * Checks the tree that is built from LaTeX text and the texts that are written back from it. The
 * first test looks at the shape of the tree through a helper that turns nodes into strings; the
 * next ones compare display texts, which rewrite some constructs, above all the arguments of
 * trigonometric commands. The root reads its children only when they are first needed, so one test
 * checks that the order of reading and displaying makes no difference. The last one checks the
 * links from child to parent.
 */
#include "Velmora/Solving/LatexSplitState.hpp"
#include "Velmora/Solving/Node.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::buildExpressionTree;
using velmora::Node;

// Writes a leaf as its bare value and a node with children as its value followed by each child in
// angle brackets. A node " 1 " with the single leaf " 1 " becomes "[ 1 : < 1 >]".
std::string describe(const Node& node) {
    if (node.children().empty()) {
        return node.value();
    }
    std::string text = "[" + node.value() + ":";
    for (const auto& child : node.children()) {
        text += " <" + describe(*child) + ">";
    }
    return text + "]";
}

// Copies the descriptions into strings, because the tree is destroyed on return.
std::vector<std::string> rootChildren(const std::string& text) {
    std::vector<std::string> values;
    const auto root = buildExpressionTree(text);
    for (const auto& child : root->children()) {
        values.push_back(describe(*child));
    }
    return values;
}

TEST(ExpressionTree, CutsLatexIntoLeavesAndGroups) {
    struct Case {
        std::string text;
        std::vector<std::string> children;
    };
    // A closed group gives three siblings: the opening bracket, a node with the contents and the
    // closing bracket. Without its closing bracket, as in "{ x", the contents stay a plain leaf. A
    // command takes the blank after it into its own value, as in "\\frac ".
    const std::vector<Case> cases = {
        {"\\frac { 1 } { 2 }",
         {"\\frac ", "{", "[ 1 : < 1 >]", "}", " ", "{", "[ 2 : < 2 >]", "}"}},
        {"a \\\\ b", {"a ", "\\\\ ", " b"}},
        {"\\left( x", {"\\left( ", "x"}},
        {"{ x", {"{", " x"}},
        {"x^2=4", {"x", "^", "2", "=", "4"}},
        {"", {}},
    };
    for (const auto& [text, children] : cases) {
        EXPECT_EQ(rootChildren(text), children) << "text: " << text;
    }
}

TEST(ExpressionTree, ReadsTheTreeBackAsDisplayText) {
    struct Case {
        std::string text;
        std::string display;
    };
    // The argument of a trigonometric command gets parentheses, and only the argument: "\\sin x+1"
    // becomes "\\sin (x)+1". In a chain the innermost command gets them. A fraction keeps its
    // \\frac outside such an argument but is written with a slash inside one, and a root's index
    // moves in front of the root as a power.
    const std::vector<Case> cases = {
        {"\\frac { 1 } { 2 }", "\\frac {1} {2}"},
        {"\\sin x+1", "\\sin (x)+1"},
        {"\\sin \\cos x", "\\sin \\cos (x)"},
        {"\\sqrt [ 3 ] { x }", "^{3} \\sqrt {x}"},
        {"\\sin ^ { 2 } x", "\\sin ^ { 2 } (x)"},
        {"\\tan \\theta = 1", "\\tan (\\theta) = 1"},
        {"\\cos ( x ^ { 2 } )", "\\cos ( x ^( 2 ) )"},
        {"\\sin { \\frac { 1 } { 2 } }", "\\sin { ( 1 ) / ( 2 ) }"},
        {"a \\\\ b", "a \\\\  b"},
        // commands written without blanks between them each keep their backslash
        {"\\frac{1}{2}-\\frac{1}{3}", "\\frac{1}{2}-\\frac{1}{3}"},
        {"\\sin\\cos x", "\\sin \\cos (x)"},
        {"\\frac{1}{2}\\\\b", "\\frac{1}{2}\\\\ b"},
        {"", ""},
    };
    for (const auto& [text, display] : cases) {
        EXPECT_EQ(buildExpressionTree(text)->displayText(), display) << "text: " << text;
    }
}

TEST(ExpressionTree, WritesLimitsAndSystemsInPlainInputForm) {
    // A limit inside a trigonometric argument becomes " lim <body> as <variable>-><target>".
    EXPECT_EQ(
        buildExpressionTree("\\sin ( \\lim _ { x \\to 0 } \\frac { 1 } { x } )")->displayText(),
        "\\sin (  lim  ( 1 ) / ( x )  as  x ->0 )");
    // An equation system inside a group is joined with " , ".
    EXPECT_EQ(buildExpressionTree("\\cos { x = 1 \\\\ y = 2 }")->displayText(),
              "\\cos { x = 1  ,  y = 2 }");
}

TEST(ExpressionTree, NodeHelpers) {
    // The blank after the command is part of what is tested: the same name without it is not
    // recognised.
    EXPECT_TRUE(Node::isTrigCommand("\\arctan "));
    EXPECT_FALSE(Node::isTrigCommand("\\arctan"));
    EXPECT_FALSE(Node::isTrigCommand("sin "));
    // A row break alone does not make a system; the text that counts as one has equations in its
    // rows.
    EXPECT_TRUE(Node::isEquationSystem("x = 1 \\\\ y = 2"));
    EXPECT_FALSE(Node::isEquationSystem("x \\\\ y"));
    // Numbers outside the known types give none instead of an invalid type.
    EXPECT_EQ(Node::nodeType(4), Node::NodeType::se_equation);
    EXPECT_FALSE(Node::nodeType(5));
    // With no nodes to join the result is none, not an empty text.
    EXPECT_EQ(Node::joinedChildrenInput({}), std::nullopt);
    EXPECT_EQ(Node::trigGroupText({}, true), std::nullopt);
}

TEST(ExpressionTree, DisplaysTheSameWhetherItsChildrenWereReadOrNot) {
    // The root reads its children on first use; displaying it before that reads them without
    // keeping them, except the nodes of a trigonometric group. Both must give the same text, and
    // a child attached later comes after the others.
    for (const std::string text :
         {"\\sin {\\cos (x^{2})} + \\sqrt[3]{x}", "{\\sin } x", "\\lim _{x \\to 0} {x}",
          "\\tan \\frac{1}{2} = {1 \\\\ 2}", "{ {} ( ) }", "\\sin ( x"}) {
        // This tree is displayed before its children have been asked for.
        const std::string streamed = buildExpressionTree(text)->displayText();
        // A second tree from the same text has its children read first. A fresh one is needed,
        // since reading changes the state of the tree.
        const auto read = buildExpressionTree(text);
        (void)read->children();
        EXPECT_EQ(read->displayText(), streamed) << "text: " << text;
        EXPECT_EQ(read->wolframInputString(), buildExpressionTree(text)->wolframInputString())
            << "text: " << text;

        // Nothing has read this root's children when " y" is attached, yet " y" must come out
        // behind everything parsed from the text.
        const auto extended = buildExpressionTree(text);
        Node::attach(std::make_unique<Node>(" y"), *extended);
        EXPECT_EQ(extended->displayText(), streamed + " y") << "text: " << text;
    }
}

TEST(ExpressionTree, ChildrenPointAtTheirParent) {
    const auto root = buildExpressionTree("( x )");
    // The children are "(", " x " and ")", so index 1 is the group. The assertion stops the test
    // before an index could run past the end.
    ASSERT_EQ(root->children().size(), 3u);
    // The reference stays valid only while root, which owns the node, is alive.
    const Node& group = *root->children()[1];
    EXPECT_EQ(group.parent(), root.get());
    EXPECT_EQ(group.children().front()->parent(), &group);
    EXPECT_EQ(group.type(), Node::NodeType::general);
}

} // namespace
