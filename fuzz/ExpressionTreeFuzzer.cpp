// Rewritten LaTeX → the expression tree and its display text.
#include "Velmora/Solving/LatexSplitState.hpp"
#include "Velmora/Solving/Node.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)velmora::buildExpressionTree(fuzzing::text(bytes, size))->displayText();
    return 0;
}
