/*
 * Tests an alert that appears in a window of its own and keeps itself alive while shown. The tests
 * run the main loop until idle after showing, choosing or dismissing, and only then look at the
 * outcome. Windows belong to the shared Application and would carry over between tests, so the
 * fixture removes them before and after each one.
 */
#include "platform/device/QeltAlert.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"

#include <gtest/gtest.h>

namespace qelt {
namespace {

// This controller and the next report one fixed orientation mask, so a test can see which mask the
// alert picks up from the app's root controller.
struct PortraitOnly : sys::ui::ViewController {
    unsigned supportedInterfaceOrientations() const override { return sys::ui::portraitMask; }
};
struct LandscapeOnly : sys::ui::ViewController {
    unsigned supportedInterfaceOrientations() const override { return sys::ui::landscapeMask; }
};

class QeltAlertTest : public ::testing::Test {
protected:
    void SetUp() override { sys::ui::Application::shared().removeAllWindows(); }
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }
    sys::TestMainLoop loop_;
};

TEST_F(QeltAlertTest, RefusesButtonsWithoutTitleOrAlreadyTaken) {
    auto alert = std::make_shared<QeltAlert>();
    auto other = std::make_shared<QeltAlert>();
    auto taken = QeltAlertButton::alertButtonWithTitle("Taken");
    other->addButton(taken);
    alert->addButton(QeltAlertButton::alertButtonWithTitle(""));
    // The button already belongs to the other alert, so it is refused here, as was the untitled
    // one before it.
    alert->addButton(taken);
    EXPECT_TRUE(alert->buttons().empty());
    auto cancel = QeltAlertButton::alertButtonWithTitle("Cancel");
    alert->setCancelButton(cancel);
    // An untitled replacement is refused and leaves the earlier cancel button in place, still
    // linked to its alert.
    alert->setCancelButton(QeltAlertButton::alertButtonWithTitle(""));
    EXPECT_EQ(alert->cancelButton(), cancel);
    EXPECT_EQ(cancel->alert(), alert);
}

TEST_F(QeltAlertTest, ShowsInItsOwnWindowWithActionsInOrderAndCancelLast) {
    auto root = sys::ui::make<PortraitOnly>();
    auto appWindow = sys::ui::make<sys::ui::Window>();
    appWindow->setRootViewController(root);
    appWindow->makeKeyAndVisible();

    std::vector<long> tapped;
    auto alert = std::make_shared<QeltAlert>();
    alert->title = "Title";
    for (int i = 1; i <= 3; ++i) {
        // The handler reads the tag from the button it receives. Using i instead would refer to a
        // loop variable that is gone when an action is chosen.
        alert->addButton(QeltAlertButton::alertButtonWithTitle(
            "B" + std::to_string(i), i, [&](QeltAlertButton& b) { tapped.push_back(b.tag()); }));
    }
    auto cancel = QeltAlertButton::alertButtonWithTitle("Cancel");
    cancel->needsDestructiveStyle = true;
    alert->setCancelButton(cancel);
    alert->show();
    // The test gives up its own pointer before the loop runs, so lock() below succeeds only if
    // show() made something else hold the alert.
    std::weak_ptr<QeltAlert> weak = alert;
    alert.reset();
    loop_.runUntilIdle();

    auto shown = weak.lock();
    ASSERT_TRUE(shown && shown->controller() && shown->alertWindow());
    EXPECT_EQ(shown->alertWindow()->windowLevel(), sys::ui::WindowLevel::alert);
    EXPECT_EQ(shown->alertWindow()->rootViewController()->supportedInterfaceOrientations(),
              sys::ui::portraitMask);
    const auto& actions = shown->controller()->actions();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0]->title(), "B1");
    EXPECT_EQ(actions[3]->title(), "Cancel");
    // The destructive flag decides the style even for the cancel button.
    EXPECT_EQ(actions[3]->style(), sys::ui::AlertActionStyle::destructive);

    shown->controller()->chooseAction("B2");
    loop_.runUntilIdle();
    EXPECT_EQ(tapped, std::vector<long>{2});
    // After the choice the alert no longer holds itself or its window; the local pointer is what
    // keeps it readable here.
    EXPECT_FALSE(shown->isKept());
    EXPECT_FALSE(shown->alertWindow());
}

TEST_F(QeltAlertTest, FollowsALandscapeAppAndDismissesWithoutHandlers) {
    auto appWindow = sys::ui::make<sys::ui::Window>();
    appWindow->setRootViewController(sys::ui::make<LandscapeOnly>());
    appWindow->makeKeyAndVisible();
    EXPECT_EQ(QeltAlert::underControllerSupportedOrientation(), sys::ui::landscapeMask);

    auto never = std::make_shared<QeltAlert>();
    // Dismissal with no show before it: there is no window to take down, and the alert must not
    // end up kept.
    never->dismissAnimated(false);
    EXPECT_FALSE(never->isKept());

    bool called = false;
    auto alert = std::make_shared<QeltAlert>();
    alert->addButton(
        QeltAlertButton::alertButtonWithTitle("OK", 0, [&](QeltAlertButton&) { called = true; }));
    alert->show();
    loop_.runUntilIdle();
    alert->dismissAnimated(false);
    loop_.runUntilIdle();
    // Dismissing from code is not a choice, so the handler of the OK button stays uncalled.
    EXPECT_FALSE(called);
    EXPECT_FALSE(alert->isKept());
    EXPECT_FALSE(alert->alertWindow());
}

} // namespace
} // namespace qelt
