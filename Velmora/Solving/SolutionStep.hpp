// One line of a step-by-step explanation of a solution.
#pragma once

#include <string>

namespace velmora {

struct SolutionStep {
    std::string title;    // the heading line ending in ":" that preceded the step, or empty
    std::string text;     // the step, converted to display LaTeX
    std::string original; // the step line as received

    friend bool operator==(const SolutionStep&, const SolutionStep&) = default;
};

} // namespace velmora
