// The tokeniser that cuts rewritten LaTeX into a tree of Node.
#pragma once

#include "Velmora/Solving/Node.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace velmora {

enum class LatexSplitState : std::uint8_t {
    none = 0,
    curly = 1,
    square = 2,
    paren = 4,
    command = 5,
};

// What a step does with the text read so far (`acc`) and the character.
enum class LatexSplitAction {
    append,       // the character joins `acc`
    closePiece,   // `acc` becomes a leaf, the character a leaf of its own; `acc` empties
    startCommand, // `acc` becomes a leaf (a bare command name with a blank after it); `acc`
                  // restarts with the backslash
    endCommand,   // `acc` and the character (a backslash gets a blank after it) become a leaf
    closeGroup,   // `acc` becomes a subtree, the closing character a leaf; `acc` empties
};

struct LatexSplitStep {
    LatexSplitState state = LatexSplitState::none;
    int depth = 0;
    LatexSplitAction action = LatexSplitAction::append;
};

LatexSplitStep latexOpeningSplitState(std::string_view character);
LatexSplitStep latexNextSplitState(LatexSplitState state, int depth, std::string_view character);

// Groups nested deeper than this stay plain leaves, so no input can exhaust the stack.
inline constexpr int maximumLatexNesting = 64;

// The root of the token tree of `text`; never fails (an unclosed group ends as a plain leaf).
std::unique_ptr<Node> buildExpressionTree(std::string_view text);

} // namespace velmora
