/*
 * Checks how a JSON reply is turned into solutions and steps. Replies are written as literal JSON,
 * decoded by the json helper and handed to the static functions of WolframReply, which take a
 * single pod, a whole reply or the plain steps text. Pods of odd shape yield empty texts or no
 * solutions, while a whole reply without a pod list, or a text without usable steps, ends in a
 * SolutionsError.
 */
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/WolframReply.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

sys::JSONNode json(std::string_view text) {
    return sys::JSONDecoder::parse(text);
}

std::vector<Solution> solutionsOf(std::string_view pod) {
    return WolframReply::solutionsOfPod(json(pod), "x^2=4");
}

TEST(WolframReplyTests, OneSubpodGivesOneSolutionWithItsPictureAndStepsState) {
    const auto solutions = solutionsOf(R"({"id": "Solution", "title": "Solutions",
        "states": [{"name": "Exact forms", "input": "Solution__Exact forms"},
                   {"name": "Step-by-step", "input": "Solution__Step-by-step solution"}],
        "subpods": [{"plaintext": "x = 2", "img": {"src": "https://img/1.gif", "width": 60, "height": 18}}]})");
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(solutions[0].id, "Solution");
    EXPECT_EQ(solutions[0].title, "Solutions");
    EXPECT_EQ(solutions[0].text, "x = 2");
    EXPECT_EQ(solutions[0].original, "x = 2");
    EXPECT_EQ(solutions[0].queryText, "x^2=4");
    EXPECT_EQ(solutions[0].imageUrl, "https://img/1.gif");
    EXPECT_EQ(solutions[0].imageSize, (Solution::Size{60, 18}));
    // The first state is passed over, so the steps id does not depend on a state's position.
    EXPECT_EQ(solutions[0].stepsId, "Solution__Step-by-step solution");
}

TEST(WolframReplyTests, SubpodsWithTextAreJoinedAndAnEmptyOneSplitsThem) {
    const auto joined = solutionsOf(R"({"id": "Result", "title": "Results",
        "subpods": [{"plaintext": "x = 1"}, {"plaintext": "x = 2"}]})");
    ASSERT_EQ(joined.size(), 1u);
    // The pieces are joined by a backslash and the letter n, two characters, which is the mark
    // WolframParser cuts lines at.
    EXPECT_EQ(joined[0].text, "x = 1\\nx = 2");
    EXPECT_FALSE(joined[0].imageUrl);

    // The empty first text is not joined with the next one but kept as a solution that carries the
    // picture.
    const auto split = solutionsOf(R"({"id": "Plot", "title": "Plot",
        "subpods": [{"plaintext": "", "img": {"src": "p", "width": 1, "height": 2}},
                    {"plaintext": "x = 1"}]})");
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].text, "");
    EXPECT_TRUE(split[0].imageSize);
    EXPECT_EQ(split[1].text, "x = 1");
}

TEST(WolframReplyTests, PictureWithoutHeightHasAnAddressButNoSize) {
    // A size needs both width and height. Without one, an address alone does not make an image
    // solution.
    const auto solutions = solutionsOf(
        R"({"id": "Result", "title": "R", "subpods": [{"plaintext": "", "img": {"src": "a", "width": 3}}]})");
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(solutions[0].imageUrl, "a");
    EXPECT_FALSE(solutions[0].imageSize);
    EXPECT_FALSE(solutions[0].isImageSolution());
}

TEST(WolframReplyTests, PodsOfUnexpectedShapesYieldNothingOrEmptyTexts) {
    EXPECT_TRUE(solutionsOf(R"({"id": "A", "title": "A"})").empty());
    EXPECT_TRUE(solutionsOf(R"({"id": "A", "subpods": []})").empty());
    EXPECT_TRUE(solutionsOf(R"([1, 2])").empty());
    // A value of the wrong type counts as absent, so the number 7 as id reads as "" and the text
    // given for states yields no steps id. The one subpod still produces a solution.
    const auto odd = solutionsOf(R"({"id": 7, "title": null, "states": "x",
        "subpods": [{"plaintext": 5, "img": "none"}]})");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].id, "");
    EXPECT_EQ(odd[0].text, "");
    EXPECT_FALSE(odd[0].stepsId);
}

TEST(WolframReplyTests, InputPodsInAnyLetterCaseAreDropped) {
    // The whole id is compared regardless of case, so "Inputs" stays although it begins with
    // "Input".
    const auto solutions = WolframReply::solutions(json(R"({"queryresult": {"pods": [
        {"id": "Input", "title": "I", "subpods": [{"plaintext": "a"}]},
        {"id": "INPUT", "title": "I", "subpods": [{"plaintext": "b"}]},
        {"id": "iNpUt", "title": "I", "subpods": [{"plaintext": "c"}]},
        {"id": "Inputs", "title": "I", "subpods": [{"plaintext": "d"}]}]}})"),
                                                   "q");
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(solutions[0].id, "Inputs");
}

TEST(WolframReplyTests, MissingPodListIsNoSolutions) {
    for (const auto* reply : {R"({})", R"({"queryresult": {"success": false}})",
                              R"({"queryresult": {"pods": {}}})", "null"}) {
        try {
            WolframReply::solutions(json(reply), "q");
            ADD_FAILURE() << reply;
        } catch (const SolutionsError& error) {
            EXPECT_STREQ(error.what(), "no solutions");
        }
    }
}

TEST(WolframReplyTests, StepsTextIsThePlainTextOfTheLastSubpodOfTheFirstPod) {
    EXPECT_EQ(WolframReply::stepsText(json(R"({"queryresult": {"pods": [
        {"subpods": [{"plaintext": "first"}, {"plaintext": "last"}]},
        {"subpods": [{"plaintext": "other pod"}]}]}})")),
              "last");
    // No pod, no subpod and a last subpod without plaintext all end in the same error type.
    for (const auto* reply :
         {R"({"queryresult": {"pods": []}})", R"({"queryresult": {"pods": [{"subpods": []}]}})",
          R"({"queryresult": {"pods": [{"subpods": [{"img": {}}]}]}})"}) {
        EXPECT_THROW(WolframReply::stepsText(json(reply)), SolutionsError) << reply;
    }
}

TEST(WolframReplyTests, HeadingLinesTitleTheStepAfterThem) {
    // Step texts break at real newlines here, unlike the solution texts joined above.
    struct Case {
        std::string text;
        std::vector<SolutionStep> steps;
    };
    // A line ending in a colon waits as the title of the next step: "A:" gives way to "B:", and
    // "Dangling:" with nothing after it is lost. Blank lines make no step. An answer equal to the
    // last step but for its spacing adds nothing, and one that follows a waiting "Simplify:" takes
    // that title instead of "Answer:". The × sign becomes "\times" in the step but stays as it is
    // in the title.
    const std::vector<Case> cases{
        {"Solve for x:\nx + 1 = 2\nSubtract 1 from both sides:\nx = 1",
         {{"Solve for x:", "x + 1 = 2", "x + 1 = 2"},
          {"Subtract 1 from both sides:", "x = 1", "x = 1"}}},
        {"A:\nB:\nx = 1", {{"B:", "x = 1", "x = 1"}}},
        {"x = 1\n\n\ny = 2\nDangling:", {{"", "x = 1", "x = 1"}, {"", "y = 2", "y = 2"}}},
        // The answer is a titled step of its own, unless the last step already shows it.
        {"Answer: | \n | x = 5", {{"Answer:", "x = 5", "x = 5"}}},
        {"Solve for x:\nx = 2 or x = 3\nAnswer: | \n | x = 2  or x = 3",
         {{"Solve for x:", "x = 2 or x = 3", "x = 2 or x = 3"}}},
        {"Differentiate:\nd/dx(x^2) = 2 x\nAnswer: | \n | 2 x",
         {{"Differentiate:", "d/dx(x^2) = 2 x", "d/dx(x^2) = 2 x"}, {"Answer:", "2 x", "2 x"}}},
        {"Solve for x:\nx^2 = 4\nSimplify:\nAnswer: | \n | x = -2 or x = 2",
         {{"Solve for x:", "x^2 = 4", "x^2 = 4"},
          {"Simplify:", "x = -2 or x = 2", "x = -2 or x = 2"}}},
        {"Multiply 2 \u00D7 3:\r\n2\u00D73 = 6",
         {{"Multiply 2 \u00D7 3:", "2 \\times 3 = 6", "2 \\times 3 = 6"}}},
    };
    for (const auto& [text, steps] : cases) {
        EXPECT_EQ(WolframReply::steps(text), steps) << text;
    }
}

TEST(WolframReplyTests, NoStepsOrUnavailableStepsFail) {
    // A heading without a line under it counts as no step. The notice of unavailable steps becomes
    // the error's message itself, and the "x = 1" after it is not used.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "No steps"},
        {"Only a heading:", "No steps"},
        {"(step-by-step solution unavailable)\nx = 1", "(step-by-step solution unavailable)"},
    };
    for (const auto& [text, message] : cases) {
        try {
            WolframReply::steps(text);
            ADD_FAILURE() << text;
        } catch (const SolutionsError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

} // namespace
} // namespace velmora
