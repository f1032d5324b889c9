#include "Velmora/App/Driving/RunReport.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::driving {
namespace {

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

} // namespace
} // namespace velmora::driving
