/*
 * Checks the wording RunReport writes for a photo in which nothing was recognised and for one that
 * was solved. Each report writes into a string stream, and the test then compares the stream's
 * text with what a reader of the run should see.
 */
#include "Velmora/App/Driving/RunReport.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::driving {
namespace {

// The brackets appear only when there is something to put in them, and the "; " only when both the
// app's message and the card's path are given. The four cases are the four combinations of present
// and empty.
TEST(RunReport, APhotoWithNoProblemNamesWhatTheAppSaidAndTheCardsPictureWhenThereIsOne) {
    struct Case {
        std::filesystem::path card;
        std::string message;
        std::string line;
    };
    // a run without screenshots has no picture of the card
    const std::vector<Case> cases{
        {"shots/1-a/card.png", "Nothing found",
         "no problem recognised in a.jpg (the app: \"Nothing found\"; the card: "
         "shots/1-a/card.png)\n"},
        {"shots/1-a/card.png", "",
         "no problem recognised in a.jpg (the card: shots/1-a/card.png)\n"},
        {"", "Nothing found", "no problem recognised in a.jpg (the app: \"Nothing found\")\n"},
        {"", "", "no problem recognised in a.jpg\n"},
    };
    for (const auto& [card, message, line] : cases) {
        std::ostringstream text;
        RunReport(text, RunReport::Format::text).nothingRecognised("a.jpg", card, message);
        EXPECT_EQ(text.str(), line);
    }
}

TEST(RunReport, APictureSolutionNamesItsPictureInTextAndInJson) {
    PhotoResult result;
    result.photo = "q.jpg";
    // The first solution's two lines must come out as one, "x = 2; x = 3". The second has no text,
    // only a picture, so the report has to give the picture's address instead.
    result.solutions = {{"Real solutions", "x = 2\nx = 3", {}, ""},
                        {"Root plot", "", {}, "https://127.0.0.1:1/plot/1.png"}};
    std::ostringstream text;
    RunReport(text, RunReport::Format::text).solved(result);
    EXPECT_NE(text.str().find("  Real solutions: x = 2; x = 3\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("  Root plot: a picture, https://127.0.0.1:1/plot/1.png\n"),
              std::string::npos)
        << text.str();
    std::ostringstream json;
    RunReport(json, RunReport::Format::jsonLines).solved(result);
    // Only this one member is looked for, so other members of the JSON line can change without
    // breaking the test.
    EXPECT_NE(json.str().find(R"("picture":"https://127.0.0.1:1/plot/1.png")"), std::string::npos)
        << json.str();
}

} // namespace
} // namespace velmora::driving
