// A presented share sheet as a person sees and uses it: the shared picture and text, a row of
// targets and a row of actions the device offers less the excluded ones, and Cancel; a tap on one
// of them ends the sheet with that activity.
#include "system/ui/ActivityItemProvider.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"
#include "system/ui/testing/tests/PresentedScreenTest.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace sys::ui::testing {
namespace {

class ShareSheetTests : public PresentedScreenTest {
protected:
    void TearDown() override {
        ActivityViewController::setDeviceActivityTypes(deviceTypes);
        PresentedScreenTest::TearDown();
    }

    // A sheet sharing a red picture (through a provider, as the app shares) and a text, its
    // ending recorded.
    std::shared_ptr<ActivityViewController> present(std::vector<std::string> excluded) {
        std::vector<std::uint8_t> red(8 * 8 * 4);
        for (std::size_t i = 0; i < red.size(); i += 4) {
            red[i] = 255;
            red[i + 3] = 255;
        }
        auto picture = std::make_shared<const Image>(Size{8, 8}, 1, ImageOrientation::up,
                                                     std::span<const std::uint8_t>(red));
        auto provider = std::make_shared<ActivityItemProvider>(picture);
        auto sheet = make<ActivityViewController>(
            std::vector<std::any>{provider, std::string("x = 2 or x = 3")});
        sheet->setExcludedActivityTypes(std::move(excluded));
        sheet->setCompletionWithItemsHandler(
            [this](std::optional<std::string> type, bool done, const std::vector<std::any>&,
                   std::optional<std::string>) { endings.emplace_back(type, done); });
        root->present(sheet, true);
        pump();
        return sheet;
    }

    std::vector<std::string> deviceTypes = ActivityViewController::deviceActivityTypes();
    std::vector<std::pair<std::optional<std::string>, bool>> endings;
};

TEST_F(ShareSheetTests, ShowsThePictureTargetsActionsAndCancelLessTheExcluded) {
    ActivityViewController::setDeviceActivityTypes(
        {ActivityType::message, ActivityType::mail, ActivityType::postToFacebook,
         "com.example.Notes", ActivityType::copyToPasteboard, ActivityType::saveToCameraRoll,
         ActivityType::print});
    present({ActivityType::postToFacebook, ActivityType::print});

    for (const char* shown :
         {"Messages", "Mail", "Notes", "Copy", "Save Image", "Cancel", "x = 2 or x = 3"}) {
        EXPECT_NE(findViewWithText(window, shown), nullptr) << shown;
    }
    for (const char* left : {"Facebook", "Print"}) {
        EXPECT_EQ(findViewWithText(window, left), nullptr) << left << " is excluded";
    }
    const Rect text = inWindow(findViewWithText(window, "x = 2 or x = 3"));
    const Rect messages = inWindow(findViewWithText(window, "Messages"));
    const Rect mail = inWindow(findViewWithText(window, "Mail"));
    const Rect copy = inWindow(findViewWithText(window, "Copy"));
    const Rect save = inWindow(findViewWithText(window, "Save Image"));
    const Rect cancel = inWindow(findViewWithText(window, "Cancel"));
    EXPECT_LT(text.maxY(), messages.minY()) << "the preview on top";
    EXPECT_DOUBLE_EQ(messages.minY(), mail.minY()) << "targets in one row";
    EXPECT_LT(messages.maxX(), mail.minX());
    EXPECT_DOUBLE_EQ(copy.minY(), save.minY()) << "actions in one row";
    EXPECT_LT(messages.maxY(), copy.minY()) << "actions under the targets";
    EXPECT_LT(save.maxY(), cancel.minY());
    EXPECT_EQ(cancel.maxY(), 700 - 34) << "above the home indicator";

    // The picture is drawn left of the text.
    const Image drawn = render(*window, 1);
    const auto at = [&](double x, double y) { return pixel(drawn, {x, y}); };
    const auto thumbnail = at(text.minX() - 30, text.midY());
    EXPECT_GT(thumbnail[0], 200);
    EXPECT_LT(thumbnail[1], 60) << "the shared picture's red";
}

TEST_F(ShareSheetTests, OneSheetCoversTheScreenFromItsTopToTheBottomEdge) {
    // A black card on the lower half of the screen, as a video's is under a page's solutions.
    auto card = make<View>(Rect{{0, 350}, {390, 350}});
    card->setBackgroundColor(Color::black());
    root->view()->addSubview(card);
    ActivityViewController::setDeviceActivityTypes(
        {ActivityType::message, ActivityType::mail, ActivityType::saveToCameraRoll});
    present({});

    // Down both edges of the screen, from the preview's text to the bottom edge, only the
    // sheet's light colour and its hairlines are drawn: nothing of the card shows through.
    const double top = inWindow(findViewWithText(window, "x = 2 or x = 3")).minY();
    const Image drawn = render(*window, 1);
    for (const double x : {2.0, 387.0}) {
        for (double y = top; y < 700; ++y) {
            const auto shown = pixel(drawn, {x, y});
            ASSERT_GT(std::min({shown[0], shown[1], shown[2]}), 190) << "at " << x << ", " << y;
        }
    }
    // Above the sheet the screen is dimmed.
    EXPECT_LT(pixel(drawn, {195, top - 100})[0], 250);
}

TEST_F(ShareSheetTests, ATapOnATargetCompletesWithItAndCancelWithNone) {
    ActivityViewController::setDeviceActivityTypes(
        {ActivityType::message, ActivityType::mail, ActivityType::saveToCameraRoll});
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Mail", std::string(ActivityType::mail)},
        {"Save Image", std::string(ActivityType::saveToCameraRoll)},
        {"Cancel", std::nullopt},
    };
    for (const auto& [title, type] : cases) {
        endings.clear();
        const auto sheet = present({});
        const auto button = findViewWithText(window, title);
        ASSERT_NE(button, nullptr) << title;
        ASSERT_TRUE(tap(*button)) << title;
        pump();
        ASSERT_EQ(endings.size(), 1u) << title;
        EXPECT_EQ(endings[0].first, type) << title;
        EXPECT_EQ(endings[0].second, type.has_value()) << title;
        EXPECT_EQ(root->presentedViewController(), nullptr) << title;
        EXPECT_EQ(findViewWithText(window, "Messages"), nullptr) << title << ": the sheet is gone";
    }
}

} // namespace
} // namespace sys::ui::testing
