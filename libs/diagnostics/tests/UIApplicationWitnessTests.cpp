/*
 * Checks which controller the live witness presents from, and the user ID alert shown through it.
 * Tests put a controller tree into a key window, present, run the main loop until idle and then
 * read the presentation links. Windows belong to the shared application, so the fixture removes
 * them after each test.
 */
#include "libs/diagnostics/SecretMenuHelpers.hpp"
#include "libs/diagnostics/UIApplicationWitness.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Pasteboard.hpp"
#include "system/ui/TabBarController.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

using sys::ui::make;
using sys::ui::ViewController;

class UIApplicationWitnessTest : public ::testing::Test {
protected:
    sys::TestMainLoop loop;

    // Runs before the loop member is destroyed, so the windows go while the loop still exists.
    ~UIApplicationWitnessTest() override { sys::ui::Application::shared().removeAllWindows(); }

    std::shared_ptr<sys::ui::Window> keyWindowWith(std::shared_ptr<ViewController> root) {
        auto window = make<sys::ui::Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        return window;
    }

    // Presents a new controller through the live witness; answers it and whether the completion
    // ran.
    std::pair<std::shared_ptr<ViewController>, bool> presentNew() {
        auto controller = make<ViewController>();
        bool completed = false;
        UIApplicationWitness::live().presentFromTopVC(controller, false, [&] { completed = true; });
        // Lets queued presentation work finish before the result is read, and while completed,
        // captured by reference, is still alive.
        loop.runUntilIdle();
        return {controller, completed};
    }
};

TEST_F(UIApplicationWitnessTest, WithoutKeyWindowNothingIsPresentedAndNoCompletionRuns) {
    const auto [controller, completed] = presentNew();
    EXPECT_EQ(controller->presentingViewController(), nullptr);
    EXPECT_FALSE(completed);
}

// Follows the search step by step: an empty navigation controller presents by itself, and once it
// holds a pushed controller that presents a modal, the modal is the presenter.
TEST_F(UIApplicationWitnessTest, PresentsFromTheTopMostController) {
    auto navigation = make<sys::ui::NavigationController>();
    auto window = keyWindowWith(navigation);
    auto [fromEmptyNavigation, completed] = presentNew();
    EXPECT_EQ(fromEmptyNavigation->presentingViewController(), navigation);
    EXPECT_TRUE(completed);
    // Frees the navigation controller again; otherwise the first presented controller would still
    // be on top in the second half.
    fromEmptyNavigation->dismiss(false);
    loop.runUntilIdle();

    auto top = make<ViewController>();
    navigation->pushViewController(top, false);
    auto modal = make<ViewController>();
    top->present(modal, false);
    loop.runUntilIdle();
    EXPECT_EQ(presentNew().first->presentingViewController(), modal);
}

// The presenter is the tab bar controller itself, although it has a child controller.
TEST_F(UIApplicationWitnessTest, TabBarControllerIsNotLookedInto) {
    auto tabs = make<sys::ui::TabBarController>();
    tabs->setViewControllers({make<ViewController>()}, false);
    auto window = keyWindowWith(tabs);
    EXPECT_EQ(presentNew().first->presentingViewController(), tabs);
}

TEST_F(UIApplicationWitnessTest, UserIdAlertCopiesExactlyTheId) {
    auto root = make<ViewController>();
    auto window = keyWindowWith(root);
    const sys::UUID id = *sys::UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // presentUserIDAlert answers a function; the second pair of parentheses runs it.
    SecretMenuHelpers::presentUserIDAlert(id, UIApplicationWitness::live())();
    loop.runUntilIdle();
    const auto alert =
        std::dynamic_pointer_cast<sys::ui::AlertController>(root->presentedViewController());
    // Stops the test here, since the lines below dereference the alert; the size check does the
    // same for the indexing.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Lurkwell User ID");
    EXPECT_EQ(alert->message(), id.uuidString());
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Close");
    EXPECT_EQ(alert->actions()[0]->style(), sys::ui::AlertActionStyle::cancel);
    EXPECT_EQ(alert->actions()[1]->title(), "Copy");
    // Calls the handler directly in place of a tap, passing the action itself as its argument.
    alert->actions()[1]->handler()(*alert->actions()[1]);
    EXPECT_EQ(sys::ui::Pasteboard::general().string(), id.uuidString());
}

} // namespace
} // namespace lurkwell
