// A presented alert or action sheet as a person sees and uses it: its texts, fields and buttons
// are drawn, found, typed into and tapped.
#include "system/ui/AlertController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"
#include "system/ui/testing/tests/PresentedScreenTest.hpp"

#include <array>
#include <gtest/gtest.h>

namespace sys::ui::testing {
namespace {

// The window and the root controller come from the base class; this class adds the check that
// something was drawn in an area.
class AlertViewTests : public PresentedScreenTest {
protected:
    // Whether some pixel of `area` is much darker than the card around the text (and than the
    // dimmed screen).
    static bool inked(const Image& picture, const Rect& area) {
        // Samples at steps of one point and stops at the first dark one. An area without width or
        // height counts as not inked.
        for (double y = area.minY(); y < area.maxY(); ++y) {
            for (double x = area.minX(); x < area.maxX(); ++x) {
                if (pixel(picture, {x, y})[0] < 180) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(AlertViewTests, AnAlertShowsItsTextsFieldAndButtonsAndIsAnsweredByTaps) {
    auto alert = make<AlertController>(std::string("Redeem code"),
                                       std::string("Enter the code from your card."),
                                       AlertControllerStyle::alert);
    alert->addTextField([](TextField& field) { field.setPlaceholder(std::string("Code")); });
    std::vector<std::string> redeemed;
    // The alert is captured by reference, so the action does not own the alert it is added to. The
    // field is read when the action runs, which is after the typing.
    auto redeem = make<AlertAction>("Redeem", AlertActionStyle::defaultStyle, [&](AlertAction&) {
        redeemed.push_back(alert->textFields().front()->text());
    });
    // Disabled before the alert is presented, so the first tap below meets a button that must not
    // answer.
    redeem->setEnabled(false);
    alert->addAction(redeem);
    // Added last but expected on the left: the action's style decides its place, not the order of
    // adding.
    alert->addAction(make<AlertAction>("Cancel", AlertActionStyle::cancel));
    root->present(alert, true);
    pump();

    const std::string tree = viewTree(*window);
    for (const char* text :
         {"Redeem code", "Enter the code from your card.", "Code", "Redeem", "Cancel"}) {
        EXPECT_NE(tree.find(text), std::string::npos) << text << " in\n" << tree;
    }
    // Two actions side by side under the texts, the cancel action on the left; the card in the
    // middle of the screen.
    const Rect title = inWindow(findViewWithText(window, "Redeem code"));
    // The field is still empty here, so it is found by its placeholder.
    const Rect field = inWindow(findViewWithText(window, "Code"));
    const Rect cancel = inWindow(findViewWithText(window, "Cancel"));
    // The search compares whole texts, so "Redeem" does not stop at the title "Redeem code".
    const Rect ok = inWindow(findViewWithText(window, "Redeem"));
    EXPECT_LT(title.maxY(), field.minY());
    EXPECT_LT(field.maxY(), cancel.minY());
    EXPECT_DOUBLE_EQ(cancel.minY(), ok.minY());
    EXPECT_LT(cancel.maxX(), ok.minX());
    // Two steps up from the title is the card; a change in how the alert nests its views has to be
    // followed here.
    const Rect card = inWindow(findViewWithText(window, "Redeem code")->superview()->superview());
    // The middle of a screen 390 points wide and 700 high is (195, 350).
    EXPECT_NEAR(card.midX(), 195, 0.01);
    EXPECT_NEAR(card.midY(), 350, 0.01);
    EXPECT_EQ(card.width(), 270);

    const Image picture = render(*window, 1);
    EXPECT_TRUE(inked(picture, title)) << "the title is drawn";
    EXPECT_TRUE(
        inked(picture, inWindow(findViewWithText(window, "Enter the code from your card."))))
        << "the message is drawn";
    // The card's left edge is at 195 - 270 / 2 = 60, so (10, 10) lies outside it.
    const auto dimmed = pixel(picture, {10, 10});
    EXPECT_LT(dimmed[0], 230) << "the screen behind is dimmed";
    // Taken 8 points inside the card's edge. The bounds, under 230 for the dimmed screen and over
    // 235 for the card, leave a gap, so one shade cannot pass both checks.
    EXPECT_GT(pixel(picture, {card.minX() + 8, title.minY()})[0], 235) << "the card is light";

    // The disabled action's button does nothing until the action is enabled.
    auto typed = std::dynamic_pointer_cast<TextField>(findViewWithText(window, "Code"));
    ASSERT_NE(typed, nullptr);
    // Once text is typed the placeholder is no longer what the field shows, so the pointer was
    // fetched before this.
    ASSERT_TRUE(typeText(*typed, "A1B2"));
    // The result of this tap is left unchecked; what counts is that no code is recorded and the
    // alert stays up.
    tap(*findViewWithText(window, "Redeem"));
    EXPECT_TRUE(redeemed.empty());
    EXPECT_EQ(presentedAlert(*window), alert);
    // The change is made while the alert is on screen, so the button already shown has to follow
    // it.
    redeem->setEnabled(true);
    ASSERT_TRUE(tap(*findViewWithText(window, "Redeem")));
    pump();
    // One entry shows that the handler ran once, and for the second tap.
    EXPECT_EQ(redeemed, (std::vector<std::string>{"A1B2"}));
    EXPECT_EQ(presentedAlert(*window), nullptr);
    EXPECT_EQ(findViewWithText(window, "Redeem code"), nullptr);
}

// Two actions whose titles do not fit half the card stand one under the other, the cancel
// action last, each title whole.
TEST_F(AlertViewTests, TwoLongTitlesStandOneUnderTheOther) {
    // Whether a title fits half the card, 135 points, depends on measured text, so the text engine
    // is installed before the alert is built and laid out.
    PangoTextEngine::install();
    auto alert = make<AlertController>(std::string("Allow tracking?"), std::nullopt,
                                       AlertControllerStyle::alert);
    alert->addAction(make<AlertAction>("Keep my activity private", AlertActionStyle::cancel));
    alert->addAction(make<AlertAction>("Allow", AlertActionStyle::defaultStyle));
    root->present(alert, true);
    pump();
    const Rect keep = inWindow(findViewWithText(window, "Keep my activity private"));
    const Rect allow = inWindow(findViewWithText(window, "Allow"));
    // The two buttons may touch; the 0.01 allows for rounding where one ends and the other begins.
    // Cancel was added first and still has to come last.
    EXPECT_LT(allow.maxY(), keep.minY() + 0.01) << "the cancel action last";
    EXPECT_DOUBLE_EQ(allow.width(), keep.width());
    // The full width of the card, where a button in a side by side pair would get about half.
    EXPECT_DOUBLE_EQ(keep.width(), 270);
}

TEST_F(AlertViewTests, AnActionSheetStacksItsActionsAtTheBottomWithCancelApart) {
    auto sheet = make<AlertController>(std::nullopt, std::string("Clear the history?"),
                                       AlertControllerStyle::actionSheet);
    std::vector<std::string> chosen;
    // One handler serves the three actions and notes the title, so the final check also shows that
    // no other action ran.
    const auto record = [&](AlertAction& action) { chosen.push_back(action.title()); };
    // Cancel is added first here, so its place at the bottom cannot come from the order of adding.
    sheet->addAction(make<AlertAction>("Cancel", AlertActionStyle::cancel, record));
    sheet->addAction(make<AlertAction>("Keep last week", AlertActionStyle::defaultStyle, record));
    sheet->addAction(make<AlertAction>("Clear all", AlertActionStyle::destructive, record));
    root->present(sheet, true);
    pump();

    const Rect message = inWindow(findViewWithText(window, "Clear the history?"));
    const Rect keep = inWindow(findViewWithText(window, "Keep last week"));
    const Rect clear = inWindow(findViewWithText(window, "Clear all"));
    const Rect cancel = inWindow(findViewWithText(window, "Cancel"));
    EXPECT_LT(message.maxY(), keep.minY());
    EXPECT_LT(keep.maxY(), clear.minY());
    EXPECT_GE(cancel.minY(), clear.maxY() + 8) << "the cancel action in a card of its own";
    // The bottom edge is at 666 on a screen 700 points high.
    EXPECT_EQ(cancel.maxY(), 700 - 34) << "above the home indicator";
    // A width of 374 leaves 16 points for the two sides together.
    EXPECT_EQ(cancel.width(), 390 - 16);

    const Image picture = render(*window, 1);
    EXPECT_TRUE(inked(picture, message));
    bool redTitle = false;
    // Scans the middle line of the button for one pixel of the title and stops when it is found.
    for (double x = clear.minX(); x < clear.maxX() && !redTitle; ++x) {
        const auto p = pixel(picture, {x, clear.midY()});
        // High red with low green rules out white and grey, whose channels are about equal, and
        // black, whose red is low.
        redTitle = p[0] > 200 && p[1] < 120;
    }
    EXPECT_TRUE(redTitle) << "a destructive action's title is red";

    ASSERT_TRUE(tap(*findViewWithText(window, "Clear all")));
    pump();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Clear all"}));
    EXPECT_EQ(presentedAlert(*window), nullptr);
}

} // namespace
} // namespace sys::ui::testing
