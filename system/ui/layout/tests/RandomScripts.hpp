// Random scripts for the layout solver (tests/SolverScript.hpp), each drawn from a seed and
// its number so that any one of them can be made again alone: required constraints that
// repeat or contradict those held, optional ones at three strengths, edit variables and their
// suggestions, removals, and replacements that move a constant a little or by 10³ to 10⁵.
// Scripts have 2 to 9 variables and 12 to 36 steps; with large ones, one in four has 25 to 40
// variables and 100 to 160 steps, most of them additions.
#pragma once

#include <cstdint>
#include <string>

namespace sys::ui::layout::testing {

/// Runs random script `number` of `seed` on a new solver, updating after every step, and
/// answers the transcript (the script's lines and the solver's answers).
std::string randomTranscript(std::uint64_t seed, std::uint64_t number, bool withLarge);

} // namespace sys::ui::layout::testing
