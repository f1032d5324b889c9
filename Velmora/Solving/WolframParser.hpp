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
// the plain text before them and become leaves of their own.
class WolframParser {
public:
    // Tells when the head of a sum (index, lower bound, "^", upper bound) is complete.
    static constexpr std::string_view PATTERN_SUM_CHECK = R"((sum_\([^=]*=[^\s\^]*\^[^\s\(]*))";

    // Groups nested deeper than this are kept as raw text, so that no input can exhaust the
    // stack or make the parse grow with the square of its length.
    static constexpr int maximumNesting = 64;

    // A sum head that has not closed within this many bytes is no sum head: the check stops
    // and the rest of the line stays plain text, so a long line cannot make the parse
    // quadratic in its length.
    static constexpr std::size_t maximumSumHeadLength = 256;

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

    // `isExponent` marks the node as the inside of a parenthesised exponent.
    std::unique_ptr<SolutionNode> parseSegment(std::string_view text, int nesting,
                                               bool isExponent = false) const;
    SplitTransition transitionFromNone(std::string_view character, const std::string& current,
                                       int nesting) const;
    SplitTransition transition(SplitState state, std::int64_t depth, std::string_view character,
                               const std::string& current, int nesting) const;
};

} // namespace velmora
