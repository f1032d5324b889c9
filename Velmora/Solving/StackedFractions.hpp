// Display LaTeX with its divisions written as stacked fractions.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Rewrites every "a / b" of `latex` (the answer-text renderer's output) as "\frac{a}{b}", so that
// a formula reads as it is printed. An operand is a group in brackets, a run of letters and
// digits, or a command with its braced arguments, each with its powers and indices; a function
// name ("\sin", "f") takes the bracket after it. Brackets that only group an operand are dropped
// inside the fraction: "(x + 1)/(2 a)" gives "\frac{x + 1}{2 a}". "a/b/c" divides from the left.
// Text groups ("\text {and/or}") are left as they are, and so is a division whose fraction would
// hold fractions more than two deep: its slash stays, as such a stack is too small to read. So
// do the divisions inside more than 255 nested brackets, which the working set does not follow.
// Linear in the text's length, with a working set of bounded size besides the output.
std::string stackedFractions(std::string_view latex);

} // namespace velmora
