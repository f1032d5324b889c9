// Drives the shell's screens as a person would and, when VELMORA_SCREENSHOT_DIR names a folder,
// saves them there as pictures (the docs' pictures are made this way).
#include "Velmora/App/LaunchScreenViewController.hpp"
#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/History/HistoryViewController.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Onboarding/OnboardingBaseViewController.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/TableViewCell.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Adds a non-fatal failure for whatever faults the picture check returns, so one bad picture
// doesn't keep the later screens from being visited. The faults are printed after the picture's
// name.
void save(sys::ui::View& view, const char* name) {
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

// Walks a single window from a failed launch to the history. Each screen is reached from the one
// before it, so the steps can't be reordered, and the lookups the next step depends on are ASSERTs
// that end the walk at once.
TEST(ShellScreens, LaunchOnboardingMainScreenAndSideMenu) {
    sys::ui::PangoTextEngine::install();
    // The authorization is a process-wide object, so it is set before the launch and put back at
    // the end of the test.
    sys::privacy::CameraAuthorization::shared().setStatus(
        sys::privacy::CameraAuthorization::Status::authorized);
    testing::LaunchHarness harness(AppSettings{false, false, "https://web.invalid/v.json"});
    // Three steps mean three taps below: the first two buttons are found by buttonIdentifier, the
    // slide's by its text "Continue".
    harness.onboardingSteps = {OnboardingStep::permissionCamera,
                               OnboardingStep::permissionNotifications,
                               OnboardingStep::solutionAnimationSlide1};
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    auto window = delegate->window();
    // The failure comes first, and the loop's time is moved on by ten seconds before the
    // connection message is looked for.
    harness.publishSetupFailed();
    harness.loop.advance(10s);
    ASSERT_TRUE(sys::ui::testing::findViewWithText(window, "No connection"));
    save(*window, "launch-no-connection.png");

    // The same launch must recover when the setup succeeds after the failure. mainVC is still null
    // until the flow gets that far, so the loop runs until it is set and then drains what is left
    // to do.
    harness.publishSetupReady();
    harness.loop.runUntil([&] { return delegate->mainVC != nullptr; });
    harness.loop.runUntilIdle();
    auto button =
        sys::ui::testing::findView(window, OnboardingBaseViewController::buttonIdentifier);
    // On failure the message carries the whole view tree, which shows the screen the launch
    // stopped on.
    ASSERT_TRUE(button) << sys::ui::testing::viewTree(*window);
    EXPECT_TRUE(sys::ui::testing::findViewWithText(window, "Access to Camera is required"));
    save(*window, "onboarding-camera.png");
    ASSERT_TRUE(sys::ui::testing::tap(*button));
    harness.loop.runUntilIdle();
    // Looked up again after the tap, since the variable still holds the button found on the camera
    // step.
    button = sys::ui::testing::findView(window, OnboardingBaseViewController::buttonIdentifier);
    ASSERT_TRUE(button);
    save(*window, "onboarding-notifications.png");
    ASSERT_TRUE(sys::ui::testing::tap(*button));
    harness.loop.runUntilIdle();
    auto next = sys::ui::testing::findViewWithText(window, "Continue");
    ASSERT_TRUE(next);
    harness.loop.advance(1200ms); // the slide's animation halfway through its scan
    save(*window, "onboarding-slide.png");
    ASSERT_TRUE(sys::ui::testing::tap(*next));
    harness.loop.runUntilIdle();
    // Draining the loop runs what is due now; the extra second lets timed work after the last step
    // finish before the main screen is examined.
    harness.loop.advance(1s);

    ASSERT_TRUE(delegate->mainVC->tabBar);
    EXPECT_TRUE(sys::ui::testing::findViewWithText(window, "Snap a photo of your math problem"));
    save(*window, "main-screen.png");

    // The menu is opened by a direct call, not by a tap, and is then read back as the controller
    // that mainVC presents.
    delegate->mainVC->openMenu();
    harness.loop.advance(1s);
    auto menu = delegate->mainVC->presentedViewController();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(sys::ui::testing::findViewWithText(menu->view(), "Privacy Policy"));
    save(*window, "side-menu.png");

    // The history, opened from its row, under a bar that lets its dark screen show through and
    // draws its title and buttons in white.
    auto historyRow = sys::ui::testing::findViewWithText(menu->view(), "History");
    // The search gives the view that carries the text, while the tap is meant for the row, so this
    // climbs the superviews to the nearest table cell. With no match, or no cell above it, the
    // loop ends with null and the ASSERT below fails.
    while (historyRow && !std::dynamic_pointer_cast<sys::ui::TableViewCell>(historyRow)) {
        historyRow = historyRow->superview();
    }
    ASSERT_TRUE(historyRow);
    ASSERT_TRUE(sys::ui::testing::tap(*historyRow));
    harness.loop.advance(1s);
    // Lays the window out so that the opened screen and its bar are settled before they are
    // inspected.
    window->layoutIfNeeded();
    // The menu's banner container holds its navigation controller.
    ASSERT_EQ(menu->children().size(), 1u);
    // The cast gives null for any other kind of controller, so the ASSERT checks the type as well
    // as the presence.
    auto menuNavigation =
        std::dynamic_pointer_cast<sys::ui::NavigationController>(menu->children().front());
    ASSERT_TRUE(menuNavigation);
    auto history =
        std::dynamic_pointer_cast<HistoryViewController>(menuNavigation->topViewController());
    ASSERT_TRUE(history);
    auto bar = menuNavigation->navigationBar();
    EXPECT_EQ(bar->barTintColor(), sys::ui::Color::clear());
    EXPECT_FALSE(bar->showsHairline());
    auto title = std::dynamic_pointer_cast<sys::ui::Label>(
        sys::ui::testing::findViewWithText(bar, "History"));
    ASSERT_TRUE(title);
    // The colour is resolved with the label's own traits first, because a colour may depend on
    // them and would then not compare equal to plain white.
    EXPECT_EQ(title->traitCollection().resolve(title->textColor()), sys::ui::Color::white());
    auto clearAll = std::dynamic_pointer_cast<sys::ui::Button>(
        sys::ui::testing::findViewWithText(bar, "Clear All"));
    ASSERT_TRUE(clearAll);
    // A button's colour is read from its tint, not from a text colour, and resolved in the same
    // way as the title's.
    EXPECT_EQ(clearAll->traitCollection().resolve(clearAll->tintColor()), sys::ui::Color::white());
    // Undoes the authorized status, which would otherwise outlive this test in the shared object.
    sys::privacy::CameraAuthorization::shared().reset();
}

// Without the camera the snap tab shows the permission screen over the capture screen, and the
// tab bar's middle button offers the gallery.
TEST(ShellScreens, TheSnapTabWithoutTheCamera) {
    sys::ui::PangoTextEngine::install();
    // Denied before the launch, so the app never sees an authorized camera in this test.
    sys::privacy::CameraAuthorization::shared().setStatus(
        sys::privacy::CameraAuthorization::Status::denied);
    testing::LaunchHarness harness(AppSettings{false, false, "https://web.invalid/v.json"});
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    auto window = delegate->window();
    harness.publishSetupReady();
    harness.loop.advance(2s);
    // Waits for the logged start event rather than for a fixed time, then allows one more second
    // for the screen to settle.
    harness.loop.runUntil([&] { return harness.log->count("coordinator.app_started") > 0; });
    harness.loop.advance(1s);
    // mainVC is checked first, so a missing controller fails the test instead of being
    // dereferenced for its tab bar.
    ASSERT_TRUE(delegate->mainVC && delegate->mainVC->tabBar);
    EXPECT_TRUE(sys::ui::testing::findViewWithText(window, "Access to Camera is required"))
        << sys::ui::testing::viewTree(*window);
    save(*window, "capture-no-permission.png");
    sys::privacy::CameraAuthorization::shared().reset();
}

} // namespace
} // namespace velmora
