/*
 * Pins how a plain-text answer is cut into a tree of nodes and how that tree is written out as
 * LaTeX. The cutting tests flatten one parsed line to strings through lineChildren and describe,
 * so the spaces that stay with a piece count too. The rendering tests compare the root's toLatex
 * with exact strings. Between them, two tests guard the root's late reading of its lines, in
 * different orders of use and from several threads.
 */
#include "Velmora/Solving/WolframParser.hpp"
#include "Velmora/Solving/WolframReply.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

using velmora::SolutionNode;
using velmora::WolframParser;
using velmora::WolframReply;
using Values = std::vector<std::string>;

// The values of a node's children; an inner node is written as "[value: children...]".
std::string describe(const SolutionNode& node) {
    // A leaf gives its bare value without asking isExponent, so the "^" in an expected "^2 "
    // belongs to the value itself, while the one in "^[2 x: <2 x>]" is added for an inner node.
    if (node.children().empty()) {
        return node.value();
    }
    std::string text = (node.isExponent() ? "^[" : "[") + node.value() + ":";
    for (const auto& child : node.children()) {
        text += " <" + describe(*child) + ">";
    }
    return text + "]";
}

// Returns the described children of the only line in the text. Any other number of lines fails the
// test and gives an empty list.
Values lineChildren(const std::string& text) {
    const auto root = WolframParser::shared().parse(text);
    EXPECT_EQ(root->children().size(), 1u) << text;
    Values values;
    // The expectation above records a failure but does not stop the function, so this check keeps
    // front() away from an empty list.
    if (root->children().size() == 1) {
        for (const auto& child : root->children().front()->children()) {
            values.push_back(describe(*child));
        }
    }
    return values;
}

struct ParseCase {
    std::string text;
    Values children;
};

TEST(WolframParser, CutsALineIntoConstructs) {
    // Each list holds the siblings in text order. A bracket pair around an inner node gives three
    // of them, as "(", "[x+1: <x+1>]" and ")", while "sqrt(x + 1)" stays one leaf. A minus sign
    // does not cut, so "x-1" is whole.
    const std::vector<ParseCase> cases = {
        {"x^2 + 3 x + 2 = 0", {"x", "^2 ", "+ 3 x + 2 ", "=", " 0"}},
        {"2(x+1)", {"2", "(", "[x+1: <x+1>]", ")"}},
        {"{{a} b}", {"{", "[{a: <{> <a>]", "}", " b}"}},
        {"lim_(x->0) sin(x)/x = 1",
         {"lim_(x->0)", " sin", "(", "[x: <x>]", ")", "/", "x ", "=", " 1"}},
        {"integral_0^1 x^2 dx = 1/3", {"integral_0^1 ", "x", "^2 ", "dx ", "=", " 1", "/", "3"}},
        {"sum_(k=1)^n k = 1/2 n (n + 1)",
         {"sum_(k=1)^n", " k ", "=", " 1", "/", "2 n ", "(", "[n + 1: <n + 1>]", ")"}},
        {"sum_(k=1)^n(k^2)", {"sum_(k=1)^n", "(k", "^2)"}},
        {"sqrt(x + 1) = 2", {"sqrt(x + 1)", " ", "=", " 2"}},
        {"2 sqrt(x)", {"[2 : <2 >]", "sqrt(x)"}},
        {"x^2", {"x", "^2"}},
        {"integral(x^2)dx", {"integral(x^2)dx"}},
        {"x != 0", {"x ", "!=", " 0"}},
        {"x<=2", {"x", "<=", "2"}},
        {"x == 1", {"x ", "==", " 1"}},
        {"f(x) -> infinity", {"f", "(", "[x: <x>]", ")", " ", "->", " infinity"}},
        {"x-1", {"x-1"}},
        {"a-^b", {"a-", "^b"}},
        {"limit of f", {"limit ", "of f"}},
        {"the integral of f", {"[the : <the >]", "integral ", "of f"}},
        {"sum k = 10", {"sum k = 10"}},
        {"x = (2", {"x ", "=", " ", "(", "2"}},
        {"e^(2 x) + 1", {"e", "^[2 x: <2 x>]", " + 1"}},
    };
    for (const auto& [text, children] : cases) {
        EXPECT_EQ(lineChildren(text), children) << "text: " << text;
    }
}

TEST(WolframParser, SplitsLinesAtBackslashN) {
    // The text holds a backslash and the letter n, not a newline character. The break becomes a
    // child of its own, with LaTeX's two backslashes as its value, so two lines make three
    // children.
    const auto root = WolframParser::shared().parse("Solve for x:\\nx = 5");
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->children()[0]->value(), "Solve for x:");
    EXPECT_EQ(root->children()[1]->value(), "\\\\");
    EXPECT_EQ(root->children()[2]->value(), "x = 5");
}

TEST(WolframParser, DropsALeadingUnclosedBracketAndBlankInput) {
    const auto root = WolframParser::shared().parse("(x + 1");
    EXPECT_EQ(root->value(), "x + 1");
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(describe(*root->children().front()), "[x + 1: <x + 1>]");

    EXPECT_TRUE(WolframParser::shared().parse("")->children().empty());
    EXPECT_TRUE(WolframParser::shared().parse("   ")->children().empty());
}

TEST(WolframParser, ARootRendersTheSameWhetherItsChildrenWereReadOrNot) {
    // The root reads its lines on first use; rendering before that reads them without keeping
    // them. Both must give the same LaTeX, and a child added later comes after the lines.
    for (const std::string text :
         {"lim_(x->0) sin(x)/x = 1\\nx^(2 y) + sqrt(x)", "integral_0^1 x^2 dx = 1/3", "e^(2 x)",
          "{sum_(k=1)^n k, (x + 1)^2}", "a->b <= c != d\\n\\n", ""}) {
        const auto rendered = WolframParser::shared().parse(text);
        const std::string streamed = rendered->toLatex();
        const auto read = WolframParser::shared().parse(text);
        (void)read->children();
        EXPECT_EQ(read->toLatex(), streamed) << "text: " << text;
        for (const auto& child : read->children()) {
            EXPECT_EQ(child->parent(), read.get());
        }

        // The child is added while this root is still unread, yet the expected text has it behind
        // the lines.
        auto extended = WolframParser::shared().parse(text);
        extended->addChild(std::make_unique<SolutionNode>("theta"));
        EXPECT_EQ(extended->toLatex(), streamed + " \\theta") << "text: " << text;
    }
}

TEST(WolframParser, ARootIsReadFromSeveralThreadsAtOnce) {
    // Reading the children and rendering share the root's text and its bracket table.
    const std::string text = "(x + 1)^2 = sqrt(y) [a, (b)] \\n lim_(x->0) (sin(x))/x";
    // Taken from a separate parse, so the root that the threads share is still unread when they
    // start.
    const std::string expected = WolframParser::shared().parse(text)->toLatex();
    const auto root = WolframParser::shared().parse(text);
    // Sized up front, so each thread writes an element of its own and needs no lock.
    std::vector<std::string> rendered(4);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < rendered.size(); ++index) {
        threads.emplace_back([&, index] {
            // Threads 0 and 2 read the children before they render, while 1 and 3 render at once.
            if (index % 2 == 0) {
                (void)root->children();
            }
            rendered[index] = root->toLatex();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(rendered, std::vector<std::string>(4, expected));
    EXPECT_EQ(root->children().size(), 3u);
}

TEST(WolframParser, CountsUnclosedBrackets) {
    EXPECT_FALSE(WolframParser::hasUnclosedBrackets(""));
    EXPECT_TRUE(WolframParser::hasUnclosedBrackets("(x"));
    EXPECT_FALSE(WolframParser::hasUnclosedBrackets(")x("));
    // Two brackets open and two close, but the ")" does not make up for the second "[".
    EXPECT_TRUE(WolframParser::hasUnclosedBrackets("[[x] )"));
}

TEST(WolframParser, SplitStateComesOnlyFromItsRawValues) {
    EXPECT_EQ(WolframParser::splitState(10), WolframParser::SplitState::rightarrow);
    EXPECT_EQ(WolframParser::splitState(0), WolframParser::SplitState::none);
    EXPECT_FALSE(WolframParser::splitState(11));
    EXPECT_FALSE(WolframParser::splitState(-1));
}

struct LatexCase {
    std::string text;
    std::string latex;
};

TEST(WolframParser, RendersAnswerTextsAsLatex) {
    // Spaces are compared exactly, doubled ones included. Words become text groups while a lone x
    // stays bare, and the last word of a run is followed by a forced space.
    const std::vector<LatexCase> cases = {
        {"x^2 + 3 x + 2 = 0", " x ^{2 }  + 3 x + 2   =   0"},
        {"x = 5", " x   =   5"},
        {"Solve for x:\\nx = 5", " \\text {Solve} \\text {for}\\  x: \\\\ x   =   5"},
        {"e^(2 x)", " e ^{ 2 x}"},
        {"lim_(x->0) sin(x)/x = 1", "\\lim _ {x \\rightarrow 0}    \\sin ( x ) / x   =   1"},
        {"x<=2", " x  \\leq 2"},
    };
    for (const auto& [text, latex] : cases) {
        EXPECT_EQ(WolframParser::shared().parse(text)->toLatex(), latex) << "text: " << text;
    }
}

// Texts whose rendering a LaTeX reader refused: a command in a prose group, a command glued to
// the letter after it, and characters with a meaning of their own in LaTeX.
TEST(WolframParser, RendersLatexThatReadersAccept) {
    // The first text passes through WolframReply::steps, which puts "\times" for the × sign, so
    // the parser meets a ready LaTeX command. The percent sign in "50%" gains a backslash, while
    // the one in "a \% b" already has it and gets no second.
    const std::vector<LatexCase> cases = {
        {WolframReply::steps("2 × 3 = 6").front().text, " 2   \\times   3   =   6"},
        {"sqrt(x<=y)", " \\sqrt {x \\leq y}"},
        {"log(a!=b)", " \\log {(a \\neq b)}"},
        {"^2(x->y)", " ^{2} (x\\rightarrow y)"},
        {"pay 50% of $3 & #1", " \\text {pay}\\  50\\% \\text {of}\\  \\$3 \\& \\#1"},
        {"x_intercept is 4", " \\text {x\\_intercept} \\text {is}\\  4"},
        {"a \\% b", " a \\% b"},
    };
    for (const auto& [text, latex] : cases) {
        EXPECT_EQ(WolframParser::shared().parse(text)->toLatex(), latex) << "text: " << text;
    }
}

} // namespace
