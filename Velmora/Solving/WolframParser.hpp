// Reads the answer service's plain-text maths notation into a tree of SolutionNode.
#pragma once

#include "Velmora/Solving/SolutionNode.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A small state machine walks each line character by character. Brackets become subtrees;
// keywords (integral, lim, sum, sqrt, log), powers, comparisons, arrows, commas and slashes end
// the plain text before them and become leaves of their own. A bracket group is read by its
// own subtree only: the line's reading passes over it once to find where it closes. The nodes
// of groups share the text of the line, so a parse costs time and memory linear in the text.
// The root that `parse` returns reads its lines when first asked for its children; rendering it
// with `toLatex()` reads them without keeping the tree.
class WolframParser {
public:
    // Groups nested deeper than this are kept as raw text, so that the recursion of reading and
    // rendering a tree stays within a bounded depth whatever the input.
    static constexpr int maximumNesting = 64;

    enum class SplitState : std::int64_t {
        none = 0,
        curly = 1,
        square = 2,
        power = 3,
        parens = 4,
        command = 5,
        comma = 6,
        equals = 7,
        sum = 8,
        text = 9,
        rightarrow = 10,
    };
    static std::optional<SplitState> splitState(std::int64_t rawValue);

    struct SplitTransition {
        SplitState state = SplitState::none;
        std::int64_t depth = 0;
        std::optional<std::string> text;    // a piece to add as a leaf
        std::unique_ptr<SolutionNode> node; // a node to add
    };

    static WolframParser& shared();

    // The root: its value is the trimmed text, its children the parsed lines, with a node
    // holding the LaTeX row break between lines (the two characters backslash and "n" separate
    // lines).
    std::unique_ptr<SolutionNode> parse(std::string_view text) const;

    // One line, or the inside of a bracket: a node with that value whose children are its pieces.
    std::unique_ptr<SolutionNode> parseSegment(std::string_view text) const;

    SplitTransition transitionFromNone(std::string_view character,
                                       const std::string& current) const;
    SplitTransition transition(SplitState state, std::int64_t depth, std::string_view character,
                               const std::string& current) const;

    static bool hasUnclosedBrackets(std::string_view text);

private:
    WolframParser() = default;

    // The text of the construct being read, with the facts the machine asks of it kept up to
    // date as it grows, so that no step reads it whole.
    class Reading;
    // The text a tree is read from, with where each of its parentheses closes.
    class Source;

    // `text` lies inside `*source`; `isExponent` marks the node as the inside of a
    // parenthesised exponent.
    std::unique_ptr<SolutionNode> parseSegment(const Source& source, std::string_view text,
                                               int nesting, bool isExponent = false) const;
    // Hands the pieces of `text` (which lies inside `*source`) to `sink`, in order.
    void readSegment(const Source& source, std::string_view text, int nesting,
                     SolutionNode::ChildSink& sink) const;
    SplitTransition transitionFromNone(std::string_view character, const Reading& current,
                                       int nesting) const;
    SplitTransition transition(SplitState state, std::int64_t depth, std::string_view character,
                               const Reading& current, int nesting) const;
};

} // namespace velmora
