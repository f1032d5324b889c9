// The solution pager (the pager subsystem): stands as a plain screen until that subsystem is
// built. It receives the problem's display LaTeX, its answer-service input and its solutions.
#pragma once

#include "Velmora/Neighbours/PlaceholderScreen.hpp"
#include "Velmora/Solving/Solution.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class SolutionPagerController : public PlaceholderScreen {
public:
    SolutionPagerController()
        : PlaceholderScreen("Solutions: to come") {}

    std::optional<std::string> input;
    std::optional<std::string> wolframInput;
    std::vector<Solution> solutions;
    bool fromHistory = false;
};

} // namespace velmora
