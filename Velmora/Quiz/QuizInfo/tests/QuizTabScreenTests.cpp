/*
 * Walks the quiz tab through a locked database and its recovery. The environment callback handed
 * to the screen throws while a local flag is false, so the controller that comes back is the one
 * showing the message. The test checks that message and the menu button, flips the flag, and plays
 * a disappearance followed by an appearance to make the screen ask again. The steps depend on
 * their order, since the later checks expect the hub to have taken the message's place.
 */
#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Quiz/QuizInfo/QuizTabScreen.hpp"
#include "Velmora/Quiz/QuizInfo/tests/QuizHubHarness.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/objectdb/DatabaseError.hpp"
#include "system/ui/BarButton.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace velmora {
namespace {

namespace odb = sys::objectdb;

// The button the bar shows for `item`, among the views under `root`.
std::shared_ptr<sys::ui::BarButton> buttonFor(const std::shared_ptr<sys::ui::View>& root,
                                              const std::shared_ptr<sys::ui::BarButtonItem>& item) {
    // Searches depth first and compares item pointers, so an equal-looking button with another
    // item does not match. The cast gives null for a view that is not a bar button, and the search
    // then goes on into its children.
    if (auto button = std::dynamic_pointer_cast<sys::ui::BarButton>(root);
        button && button->item() == item) {
        return button;
    }
    for (const auto& child : root->subviews()) {
        if (auto found = buttonFor(child, item)) {
            return found;
        }
    }
    return nullptr;
}

// While the app's database cannot be opened at all, the quiz tab says so where the hub would be
// (the app does not stop), its menu button still opens the menu, and the tab's next appearance
// after the database opens shows the hub with the stored quizzes.
TEST(QuizTabScreen, ADatabaseThatCannotBeOpenedShowsItsMessageUntilItOpens) {
    sys::ui::PangoTextEngine::install();
    testing::QuizHubHarness harness(testing::categoriesReply(4), [](auto& realm) {
        testing::storeQuiz(realm, true, 10, 7, 10, 30);
    });
    bool opens = false;
    int menus = 0;
    auto screen = makeQuizTabScreen(
        [&] {
            // The flag is captured by reference, so setting it later changes what the screen's
            // next attempt gets.
            if (!opens) {
                throw odb::DatabaseError(odb::DatabaseError::Code::locked, "default.realm");
            }
            return harness.environment();
        },
        [&] { ++menus; });
    const auto unavailable = std::dynamic_pointer_cast<QuizUnavailableViewController>(screen);
    ASSERT_TRUE(unavailable);
    harness.navigation = sys::ui::make<VLNavigationController>(screen);
    harness.show();

    const auto& label = *unavailable->messageLabel;
    EXPECT_EQ(label.text(), sys::Bundle::main().localizedString("quizzes.unavailable"));
    // Converted to window coordinates so that the edges can be compared with the window's width.
    const auto frame = label.convert(label.bounds(), harness.window.get());
    EXPECT_GT(frame.size.height, 40) << "the message takes more than one line";
    EXPECT_GE(frame.origin.x, 0);
    EXPECT_LE(frame.origin.x + frame.size.width, harness.window->bounds().size.width);
    {
        const auto faults = sys::ui::testing::takePicture(*harness.window, "quiz-unavailable.png");
        EXPECT_TRUE(faults.empty())
            << "quiz-unavailable.png" << ": " << ::testing::PrintToString(faults);
    }
    const auto menu = buttonFor(harness.window, unavailable->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(sys::ui::testing::tap(*menu));
    harness.settle();
    EXPECT_EQ(menus, 1);

    opens = true;
    // The screen counts as visible since show(), so it has to disappear before it can appear
    // again.
    unavailable->beginAppearanceTransition(false, false);
    unavailable->endAppearanceTransition();
    unavailable->beginAppearanceTransition(true, false);
    unavailable->endAppearanceTransition();
    harness.settle();
    // A size of one shows that the hub replaced the message screen instead of being pushed on top
    // of it.
    ASSERT_EQ(harness.navigation->viewControllers().size(), 1u);
    const auto hub =
        std::dynamic_pointer_cast<QuizInfoViewController>(harness.navigation->viewControllers()[0]);
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->tableView->numberOfRows(2), 1) << "the stored quiz shows";
}

} // namespace
} // namespace velmora
