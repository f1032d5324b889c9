/*
 * Tells picture blocks from text blocks: a missing size rules a picture out first, then empty text
 * or an exact, case-sensitive match with a listed id decides.
 */
#include "Velmora/Solving/Solution.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 2> imagePodIds = {"PlotsOfSampleIndividualSolution",
                                                         "SampleSolutionFamily"};

} // namespace

bool Solution::isImageSolution() const {
    if (!imageSize) {
        return false;
    }
    return text.empty() ||
           std::find(imagePodIds.begin(), imagePodIds.end(), id) != imagePodIds.end();
}

} // namespace velmora
