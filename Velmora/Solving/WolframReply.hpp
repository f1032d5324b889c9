// Reads the answer service's JSON replies: the pods of a problem into solutions, and the plain
// text of a step-by-step pod into steps.
#pragma once

#include "Velmora/Solving/Solution.hpp"
#include "Velmora/Solving/SolutionStep.hpp"
#include "system/foundation/Decoder.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// Members of unexpected types read as missing, so no reply can end the program.
class WolframReply {
public:
    /// The solutions of "queryresult" → "pods", pod after pod, in plain text, without the
    /// "Input" pods (in any letter case). Throws SolutionsError "no solutions" when the list is
    /// missing.
    static std::vector<Solution> solutions(const sys::JSONNode& reply, const std::string& query);

    /// The solutions one pod yields.
    static std::vector<Solution> solutionsOfPod(const sys::JSONNode& pod, const std::string& query);

    /// "queryresult" → "pods" → first → "subpods" → last → "plaintext"; throws SolutionsError
    /// "response is nil" when any of these is missing.
    static std::string stepsText(const sys::JSONNode& reply);

    /// The steps of a step-by-step text, in plain text: heading lines ending in ":" title the
    /// step after them. Throws SolutionsError "No steps" when there is none, and the service's
    /// text when it says the steps are unavailable.
    static std::vector<SolutionStep> steps(std::string_view text);
};

} // namespace velmora
