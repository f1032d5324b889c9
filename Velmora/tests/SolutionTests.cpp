/*
 * Checks when an answer counts as an image and that steps compare by their fields. The image cases
 * vary pod id, text and size while the image address stays the same.
 */
#include "Velmora/Solving/Solution.hpp"
#include "Velmora/Solving/SolutionStep.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::Solution;
using velmora::SolutionStep;

Solution solution(std::string id, std::string text, std::optional<Solution::Size> size) {
    Solution value;
    value.id = std::move(id);
    value.text = std::move(text);
    // Set in every case, so an address alone does not make an image: the case without a size
    // expects false.
    value.imageUrl = "https://images.example/plot.gif";
    value.imageSize = size;
    return value;
}

TEST(Solution, IsAnImageWhenItHasASizeAndNoTextOrAnImagePodId) {
    const Solution::Size size{200, 100};
    struct Case {
        Solution value;
        bool isImage;
    };
    // Without text a size is enough; with text the id must also match, including its capitals.
    const std::vector<Case> cases = {
        {solution("Result", "", size), true},
        {solution("SampleSolutionFamily", "x = 2", size), true},
        {solution("PlotsOfSampleIndividualSolution", "x = 2", size), true},
        {solution("Result", "x = 2", size), false},
        {solution("Result", "", std::nullopt), false},
        {solution("samplesolutionfamily", "x = 2", size), false},
    };
    for (const auto& [value, isImage] : cases) {
        EXPECT_EQ(value.isImageSolution(), isImage) << value.id << " / " << value.text;
    }
}

TEST(SolutionStep, EqualityTakesEveryField) {
    const SolutionStep step{"Solve:", "x = 2", "x = 2"};
    EXPECT_EQ(step, (SolutionStep{"Solve:", "x = 2", "x = 2"}));
    // Only the blanks of the last field differ, which already makes the steps unequal.
    EXPECT_NE(step, (SolutionStep{"Solve:", "x = 2", "x=2"}));
}

} // namespace
