/*
 * Presents the menu over an app window and checks the ways in: a direct call, long presses with
 * several fingers, and a floating button that can be pinned. The observer holds the request to
 * present and the gestures, and the manager built on it shows the menu and runs the button's own
 * window. Tests differ in whether the app window or the presentation comes first, as both orders
 * have to work. State settles only after a pump, which turns the main loop.
 */
#include "libs/foundation/ViewHelpers.hpp"
#include "libs/staff_menu/Implementation/SecretMenuPresentationManager.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/ui/LongPressGestureRecognizer.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace std::chrono_literals;
using sys::ui::testing::pump;

// The app's key window with a plain root controller, and the menu's presentation over it.
class PresentationTests : public ::testing::Test {
protected:
    void SetUp() override { sys::ui::Application::shared().removeAllWindows(); }
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    void showAppWindow() {
        appWindow = sys::ui::make<sys::ui::Window>();
        appWindow->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        appWindow->makeKeyAndVisible();
        pump();
    }
    void makePresentation(
        SecretMenu::ActivationStrategy strategy = SecretMenu::ActivationStrategy::default_) {
        observer = std::make_shared<SecretMenuActivationObserver>(
            [this] {
                // Counting the views built tells a second presentation apart from a repeated
                // request for the same one.
                ++viewsBuilt;
                return AnyView(std::string("menu"));
            },
            strategy, sys::ui::Application::shared());
        // The gestures are requested before the manager exists. With no key window yet they are
        // added once one appears.
        observer->installActivationGestures();
        manager = SecretMenuPresentationManager::make(observer);
    }
    // Null when nothing is presented and also when the presented controller is of another type.
    // Needs showAppWindow() to have run.
    std::shared_ptr<SecretMenuHostingController> presentedMenu() const {
        return std::dynamic_pointer_cast<SecretMenuHostingController>(
            appWindow->rootViewController()->presentedViewController());
    }
    void closeMenu() {
        appWindow->rootViewController()->dismiss(false);
        pump();
    }
    bool fabShown() { return manager->fabManager().window()->isWindowVisible(); }
    std::shared_ptr<SecretMenuFABContainerView> container() {
        const auto window = manager->fabManager().window();
        // The cast is unchecked and relies on the button's window having this controller as its
        // root.
        return std::static_pointer_cast<SecretMenuFABViewController>(window->rootViewController())
            ->fabContainer;
    }
    // Puts the fingers down 20 points apart, so three of them land at x 100, 120 and 140, and
    // lifts them only after the hold. The final pump lets a recognised press present the menu.
    void longPressWith(int fingers, std::chrono::milliseconds held) {
        std::vector<std::shared_ptr<sys::ui::Touch>> touches;
        for (int i = 0; i < fingers; ++i) {
            touches.push_back(appWindow->touchDown({100.0 + 20 * i, 200}));
        }
        pump(held);
        for (const auto& touch : touches) {
            appWindow->touchUp(touch);
        }
        pump();
    }

    // Declared first so that it is destroyed after the window, observer and manager.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> appWindow;
    std::shared_ptr<SecretMenuActivationObserver> observer;
    std::shared_ptr<SecretMenuPresentationManager> manager;
    int viewsBuilt = 0;
};

TEST_F(PresentationTests, TheMenuIsPresentedOnceAndCanBePresentedAgainAfterClosing) {
    showAppWindow();
    makePresentation();
    observer->presentMenu();
    // The second request arrives before the loop has turned, so it must be ignored on the strength
    // of the flag alone; viewsBuilt stays at 1.
    observer->presentMenu();
    pump();
    ASSERT_NE(presentedMenu(), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(presentedMenu()->rootView()), "menu");
    EXPECT_EQ(viewsBuilt, 1);
    EXPECT_TRUE(manager->isMenuVisible());

    closeMenu();
    EXPECT_FALSE(observer->isMenuPresented) << "reset one turn after the release";
    EXPECT_FALSE(manager->isMenuVisible());
    observer->presentMenu();
    pump();
    EXPECT_NE(presentedMenu(), nullptr);
    EXPECT_EQ(viewsBuilt, 2);
}

TEST_F(PresentationTests, WithoutAKeyWindowNothingIsShownAndTheFlagComesBack) {
    // No app window is made here. The flag goes up with the request and has to come down again, or
    // later requests would be ignored as if the menu were open.
    makePresentation();
    observer->presentMenu();
    EXPECT_TRUE(observer->isMenuPresented);
    pump();
    EXPECT_FALSE(observer->isMenuPresented);
}

TEST_F(PresentationTests, LongPressesOfThreeOrFourFingersForTwoSecondsOpenTheMenu) {
    showAppWindow();
    makePresentation();
    // Two near misses come first: enough time with too few fingers, then enough fingers for too
    // short a time.
    longPressWith(2, 3000ms);
    longPressWith(3, 1500ms);
    EXPECT_EQ(presentedMenu(), nullptr);
    longPressWith(3, 2100ms);
    EXPECT_NE(presentedMenu(), nullptr);
    closeMenu();
    longPressWith(4, 2100ms);
    EXPECT_NE(presentedMenu(), nullptr);
}

TEST_F(PresentationTests, GesturesWaitForAKeyWindowAndAreNeverAddedWhenOff) {
    makePresentation();
    // The window appears after the gestures were requested, so they must be added when it becomes
    // key, one recogniser for each finger count.
    showAppWindow();
    pump();
    std::vector<int> touches;
    for (const auto& recognizer : appWindow->gestureRecognizers()) {
        const auto press =
            std::dynamic_pointer_cast<sys::ui::LongPressGestureRecognizer>(recognizer);
        ASSERT_NE(press, nullptr);
        EXPECT_EQ(press->minimumPressDuration(), 2.0);
        touches.push_back(press->numberOfTouchesRequired());
    }
    EXPECT_EQ(touches, (std::vector<int>{3, 4}));

    sys::ui::Application::shared().removeAllWindows();
    // The first observer is still alive while this second window becomes key, so the empty list
    // also shows that none of its gestures are left there.
    showAppWindow();
    makePresentation(SecretMenu::ActivationStrategy::off);
    EXPECT_TRUE(appWindow->gestureRecognizers().empty());
}

TEST_F(PresentationTests, ThePinnedButtonHidesWhileTheMenuIsShown) {
    showAppWindow();
    makePresentation();
    EXPECT_FALSE(fabShown()) << "nothing pinned";
    manager->setFabPinned(true);
    EXPECT_TRUE(fabShown());
    const auto bounds = sys::ui::Screen::main().bounds();
    // The button starts with its centre 80 points from the right edge and 120 from the bottom: on
    // a 400 by 800 screen that is (320, 680).
    EXPECT_EQ(container()->fab->center(),
              (sys::ui::Point{bounds.size.width - 80, bounds.size.height - 120}));

    ASSERT_TRUE(sys::ui::testing::tap(*container()->fab)) << "a tap opens the menu";
    pump();
    EXPECT_NE(presentedMenu(), nullptr);
    EXPECT_FALSE(fabShown());
    // Switching the pin off and on again under an open menu would show the button at once if
    // pinning looked only at its own state.
    manager->setFabPinned(false);
    manager->setFabPinned(true);
    EXPECT_FALSE(fabShown()) << "pinning while the menu is open waits for it to close";
    closeMenu();
    EXPECT_TRUE(fabShown());
    manager->setFabPinned(false);
    EXPECT_FALSE(fabShown()) << "unpinning hides the button at once";
    // Pinned again because the long press below needs a visible button.
    manager->setFabPinned(true);

    ASSERT_TRUE(sys::ui::testing::longPress(*container()->fab));
    EXPECT_FALSE(manager->isFabPinned()) << "a long press on the button unpins it";
    EXPECT_FALSE(fabShown());
}

TEST_F(PresentationTests, TheButtonsWindowTakesTouchesOnTheButtonOnlyAndDragsStayInside) {
    showAppWindow();
    makePresentation();
    manager->setFabPinned(true);
    pump();
    const auto window = manager->fabManager().window();
    const auto fab = container()->fab;
    const sys::ui::Rect frame = fab->frame();
    EXPECT_EQ(frame.size, (sys::ui::Size{50, 50}));
    // The whole 50 by 50 frame takes touches, not just the circle drawn in it, while one point to
    // the left already falls outside.
    EXPECT_TRUE(window->pointInside({frame.minX() + 1, frame.minY() + 1}, nullptr))
        << "a corner outside the drawn circle";
    EXPECT_FALSE(window->pointInside({frame.minX() - 1, frame.minY()}, nullptr));
    // Null means that the container does not claim the touch, so an empty area of the button's
    // window does not catch it.
    EXPECT_EQ(container()->hitTest({5, 5}, nullptr), nullptr);

    const sys::ui::Point start = fab->center();
    ASSERT_TRUE(sys::ui::testing::pan(*fab, {-30, 10}));
    EXPECT_EQ(fab->center(), (sys::ui::Point{start.x - 30, start.y + 10}));
    // A drag far past the top right corner is held back so that the whole button stays visible.
    // Half of its 50 points is 25, which puts the centre at 25 from the right edge and 25 from the
    // top.
    ASSERT_TRUE(sys::ui::testing::pan(*fab, {100000, -100000}));
    const auto bounds = window->bounds();
    EXPECT_EQ(fab->center(), (sys::ui::Point{bounds.size.width - 25, 25}));

    // The button follows one finger only: a drag of two fingers leaves it where it is.
    const sys::ui::Point at = fab->convert(sys::ui::Point{25, 25}, nullptr);
    const auto one = window->touchDown({at.x - 10, at.y});
    const auto two = window->touchDown({at.x + 10, at.y});
    window->touchMove(one, {at.x - 10, at.y + 200});
    window->touchMove(two, {at.x + 10, at.y + 200});
    window->touchUp(one);
    window->touchUp(two);
    EXPECT_EQ(fab->center(), (sys::ui::Point{bounds.size.width - 25, 25}));
}

TEST_F(PresentationTests, ThePinToggleFollowsTheManager) {
    showAppWindow();
    makePresentation();
    // Copies the toggle out, since the item that pinItem returns is gone after this line. The copy
    // still follows the manager, because isToggled asks it each time.
    const auto toggle = std::get<SecretMenuItem::Toggle>(*pinItem(manager).payload);
    EXPECT_EQ(SecretMenuItem(toggle).content()->displayTitle(), "📌 Pin SecretMenu");
    EXPECT_FALSE(toggle.isToggled());
    testing::run(loop, toggle.onSelect(true));
    EXPECT_TRUE(manager->isFabPinned());
    EXPECT_TRUE(toggle.isToggled());
    EXPECT_TRUE(fabShown());

    // With no manager behind the weak pointer the toggle reads as off, and selecting it completes
    // without an alert.
    const auto orphan = std::get<SecretMenuItem::Toggle>(
        *pinItem(std::weak_ptr<SecretMenuPresentationManager>()).payload);
    EXPECT_FALSE(orphan.isToggled());
    EXPECT_FALSE(testing::run(loop, orphan.onSelect(true)).has_value());
}

} // namespace
} // namespace secretmenu
