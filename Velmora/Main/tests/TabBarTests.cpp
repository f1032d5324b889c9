/*
 * Tests the tab bar alone, then inside the main screen, and the navigation controller's
 * announcements. The first group puts a bare bar in a window and records what its event handler
 * reports. The second builds the whole main screen, where pushes, pops and camera access reach the
 * bar through notifications. Changes are animated or queued, so the tests run the loop, and often
 * the layout, before they read a result. Camera access, storyboards and canShowTabBar() are shared
 * by the whole process, so tests that change them set them up or put them back.
 */
#include "Velmora/Capture/CameraViewController.hpp"
#include "Velmora/Capture/NoCameraPermissionVC.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Main/TabBar.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "platform/device/ZuvelGeometry.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Storyboard.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <array>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using Tab = TabBar::Tab;
using Camera = sys::privacy::CameraAuthorization;

class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The authorization is shared by all tests of the process. It is reset here and in
        // TearDown, so no status leaks from one test into the next.
        Camera::shared().reset();
        Camera::shared().setStatus(Camera::Status::authorized);
        window->addSubview(bar);
        // Three edges are pinned and no height is given: the height has to come from the bar
        // itself, which is what the frame checks rely on.
        sys::ui::LayoutConstraint::activate({
            bar->leadingAnchor().constraint(window->leadingAnchor()),
            bar->trailingAnchor().constraint(window->trailingAnchor()),
            bar->bottomAnchor().constraint(window->bottomAnchor()),
        });
        bar->eventHandler = [this](TabBar::Action action) { events.push_back(action.selectedTab); };
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override { Camera::shared().reset(); }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
    std::shared_ptr<TabBar> bar = sys::ui::make<TabBar>();
    std::vector<Tab> events;
};

TEST_F(TabBarTest, SelectionMovesTheIndicatorReportsChangesAndSetsTheBarHeight) {
    struct Step {
        Tab tab;
        double indicatorWidth;
        double indicatorHeight;
        double barHeight;
        bool reported;
    };
    // The bar is 25 + the safe bottom (read once per process) + the snap view's height.
    const double e = 25 + zuvel::zuvelRootViewSafeAreaInsets().bottom;
    // The bar starts on the snap tab, so the first row is a change and is reported. The second row
    // selects quiz again and must report nothing. The last row comes back to snap and checks that
    // the larger height and the small square indicator return.
    const std::vector<Step> steps{
        {Tab::quiz, 16, 2, e + 80, true},
        {Tab::quiz, 16, 2, e + 80, false},
        {Tab::education, 16, 2, e + 80, true},
        {Tab::snap, 4, 4, e + 151, true},
    };
    EXPECT_EQ(bar->barHeight(), e + 151);
    for (const auto& step : steps) {
        const auto before = events.size();
        bar->select(step.tab);
        loop.runUntilIdle();
        // The frames compared below are results of the layout, so it is forced after the loop has
        // settled.
        window->layoutIfNeeded();
        EXPECT_EQ(bar->selectedTab, step.tab);
        EXPECT_EQ(events.size() - before, step.reported ? 1u : 0u);
        const auto indicator = bar->selectedIndicatorView->frame();
        EXPECT_EQ(indicator.size.width, step.indicatorWidth);
        EXPECT_EQ(indicator.size.height, step.indicatorHeight);
        EXPECT_EQ(bar->barHeight(), step.barHeight);
        EXPECT_EQ(bar->frame().size.height, step.barHeight) << "the laid-out bar follows the tab";
        EXPECT_EQ(bar->snapButton->galleryButton->isEnabled(), step.tab == Tab::snap);
    }
    // No tab is selected and no notification posted after this change, so barHeight() has to take
    // the access into account at the moment it is called.
    Camera::shared().setStatus(Camera::Status::denied);
    EXPECT_EQ(bar->barHeight(), e + 115) << "selected snap tab without camera access";
}

// The shutter is a round picture: the plain one in the idle grey on the other tabs, the
// selected one on the snap tab (a green disc in a white ring); the gallery button shows its
// picture.
TEST_F(TabBarTest, TheShutterIsARoundPictureThatFollowsTheSelectedTab) {
    const auto& shutter = *bar->snapButton->snapButton;
    // Reads the middle pixel from rows that follow each other without gaps, four bytes a pixel. In
    // a 3 by 3 picture that is row 1, column 1: (1 * 3 + 1) * 4 = byte 16.
    const auto centre = [](const sys::ui::Image& image) {
        const auto pixels = image.pixels();
        const std::size_t at = (static_cast<std::size_t>(image.pixelHeight() / 2) *
                                    static_cast<std::size_t>(image.pixelWidth()) +
                                static_cast<std::size_t>(image.pixelWidth() / 2)) *
                               4;
        return std::array<std::uint8_t, 4>{pixels[at], pixels[at + 1], pixels[at + 2],
                                           pixels[at + 3]};
    };
    bar->select(Tab::quiz);
    loop.runUntilIdle();
    const auto idle = shutter.image(sys::ui::normalState);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->size().width, idle->size().height) << "a circle, not a pill";
    const auto grey = centre(*idle);
    // The colour bytes are not multiplied by the alpha: 0xb9 is 185, and 185 / 0.7 would be 264,
    // more than a byte holds. The alpha itself is 178.5 before rounding, hence the tolerance of 1.
    EXPECT_EQ(grey[0], 0xb9);
    EXPECT_EQ(grey[1], 0xb9);
    EXPECT_NEAR(grey[3], 0.7 * 255, 1);

    bar->select(Tab::snap);
    loop.runUntilIdle();
    const auto selected = shutter.image(sys::ui::normalState);
    ASSERT_TRUE(selected);
    const auto green = centre(*selected);
    EXPECT_GT(green[1], 200);
    EXPECT_LT(green[0], 60);
    EXPECT_EQ(green[3], 255);
    EXPECT_TRUE(bar->snapButton->galleryButton->image(sys::ui::normalState));
}

TEST_F(TabBarTest, ShowsTheEducationBadgeOnlyUntilTheFirstEducationTap) {
    sys::NotificationCenter::defaultCenter().post(TabBar::showEducationBadgeNotification);
    loop.runUntilIdle();
    EXPECT_EQ(bar->educationButton->badgeAlpha(), 1);
    bar->educationButton->selectTab();
    loop.runUntilIdle();
    EXPECT_EQ(bar->educationButton->badgeAlpha(), 0);
    EXPECT_TRUE(bar->educationTabTapped);
    EXPECT_EQ(bar->selectedTab, Tab::education);
    // Asks for the badge a second time, now that the education tab has been opened: the request
    // must have no effect.
    sys::NotificationCenter::defaultCenter().post(TabBar::showEducationBadgeNotification);
    loop.runUntilIdle();
    EXPECT_EQ(bar->educationButton->badgeAlpha(), 0);
}

TEST_F(TabBarTest, TheSnapButtonSnapsOnlyOnItsOwnTabAndTheGalleryOpensThere) {
    int snaps = 0;
    int galleries = 0;
    auto snapObserver = sys::NotificationCenter::defaultCenter().addObserver(
        SnapNotification::makeSnap, nullptr, [&](const sys::Notification&) { ++snaps; });
    auto galleryObserver = sys::NotificationCenter::defaultCenter().addObserver(
        SnapNotification::openGallery, nullptr, [&](const sys::Notification&) { ++galleries; });
    bar->select(Tab::quiz);
    // The same call does two different things. On the quiz tab it selects the snap tab and posts
    // nothing; repeated there, it posts makeSnap. The counts are read without running the loop, so
    // the posts have to arrive at once.
    bar->snapButton->makeSnap();
    EXPECT_EQ(snaps, 0);
    EXPECT_EQ(bar->selectedTab, Tab::snap) << "the first tap switches to the snap tab";
    bar->snapButton->makeSnap();
    bar->snapButton->openGallery();
    EXPECT_EQ(snaps, 1);
    EXPECT_EQ(galleries, 1);
}

// The main screen with its tabs, in a window.
struct MainScreen {
    // Storyboards are registered for the whole process, so those of an earlier test are removed
    // first. Registration comes before setupTabs(), as the snap tab takes its scene from the
    // storyboard. The tabs are read through main->tabBar once this is done.
    MainScreen() {
        sys::ui::Storyboard::removeAll();
        TabBarViewController::registerStoryboards();
        main = sys::ui::make<MainViewController>();
        window->setRootViewController(main);
        window->makeKeyAndVisible();
        main->setupTabs();
    }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
    std::shared_ptr<MainViewController> main;
};

// The capture screen of the snap tab tells the tab bar when camera access changes: granted from
// its permission overlay by a finger, or in the settings while the app was away.
TEST(TabBarViewController, TheSnapButtonFollowsCameraAccessGrantedOnTheCaptureScreen) {
    // Set before the screen is built, so that it starts without access. The answer is what the tap
    // on the overlay's button will bring: the status then goes from notDetermined to authorized.
    Camera::shared().reset();
    Camera::shared().setStatus(Camera::Status::notDetermined);
    Camera::shared().setAnswer(Camera::Status::authorized);
    MainScreen screen;
    auto& loop = screen.loop;
    const auto& main = screen.main;
    const auto& window = screen.window;
    // The loop runs again after the layout, so that work queued by the layout is done as well.
    const auto settle = [&] {
        loop.runUntilIdle();
        window->layoutIfNeeded();
        loop.runUntilIdle();
    };
    settle();
    auto& snap = *main->tabBar->tabBar->snapButton;
    // Each state goes with one height and one of two views: 151 with the shutter in the view tree,
    // 115 with the no-camera view. Checking both superviews catches a switch that adds the new
    // view but leaves the old one in.
    const auto expectState = [&](ArdenoTabBarView::State state, const char* when) {
        const bool shutter = state == ArdenoTabBarView::State::snap;
        EXPECT_EQ(snap.currentState(), state) << when;
        EXPECT_EQ(snap.heightConstraint->constant(), shutter ? 151 : 115) << when;
        EXPECT_EQ(snap.snapButton->superview() != nullptr, shutter) << when;
        EXPECT_EQ(snap.noCameraView->superview() != nullptr, !shutter) << when;
    };
    expectState(ArdenoTabBarView::State::permission, "before access");

    auto overlay = NoCameraPermissionVC::overlay();
    ASSERT_TRUE(overlay) << sys::ui::testing::viewTree(*window);
    ASSERT_TRUE(sys::ui::testing::tap(*overlay->baseView().button));
    settle();
    EXPECT_FALSE(NoCameraPermissionVC::overlay()) << "granted on the overlay";
    expectState(ArdenoTabBarView::State::snap, "granted on the overlay");

    // Refused, then allowed again in the settings while the app was away: the capture screen's
    // check on the return to the foreground brings the overlay back and takes it away.
    for (const auto status : {Camera::Status::denied, Camera::Status::authorized}) {
        Camera::shared().setStatus(status);
        sys::NotificationCenter::defaultCenter().post(
            sys::ui::ApplicationNotification::willEnterForeground);
        settle();
        EXPECT_EQ(NoCameraPermissionVC::overlay() != nullptr, status != Camera::Status::authorized);
        expectState(status == Camera::Status::authorized ? ArdenoTabBarView::State::snap
                                                         : ArdenoTabBarView::State::permission,
                    "after the settings");
    }
    // The overlay is reached through a static function and not through this screen, so it is taken
    // away by hand, as the shared authorization is reset, before other tests run.
    NoCameraPermissionVC::removeOverlay();
    Camera::shared().reset();
}

TEST(TabBarViewController, HidesTheBarOnPushesAndShowsItBackAtTheFirstScreen) {
    MainScreen screen;
    auto& loop = screen.loop;
    const auto& main = screen.main;
    loop.runUntilIdle();
    auto tabs = main->tabBar;
    ASSERT_EQ(tabs->currentVC, tabs->controllers.at(1)) << "opens on the snap tab";
    // Refers to the snap tab's controller itself, not to the currentVC pointer, which moves on
    // when a tab is selected. The controllers list keeps the object alive.
    auto& navigation = *tabs->currentVC;
    navigation.pushViewController(sys::ui::make<sys::ui::ViewController>(), false);
    loop.runUntilIdle();
    EXPECT_EQ(tabs->tabBar->alpha(), 0);
    // The stack goes from two screens to three and back to two. A pop alone must not bring the bar
    // back: what counts is whether the first screen is reached.
    navigation.pushViewController(sys::ui::make<sys::ui::ViewController>(), false);
    navigation.popViewController(false);
    loop.runUntilIdle();
    EXPECT_EQ(tabs->tabBar->alpha(), 0) << "popping to the second screen keeps it hidden";
    // The next pop does reach the first screen, so the flag is the one thing left that keeps the
    // bar hidden.
    canShowTabBar() = false;
    navigation.popViewController(false);
    loop.runUntilIdle();
    EXPECT_EQ(tabs->tabBar->alpha(), 0) << "the crop screen keeps the bar away";
    // Setting the flag tells nobody. The stack is already at its root, so
    // popToRootViewController() has nothing to remove, but it still posts its notification, and
    // that makes the bar look at the flag again.
    canShowTabBar() = true;
    navigation.popToRootViewController(false);
    loop.runUntilIdle();
    EXPECT_EQ(tabs->tabBar->alpha(), 1);

    tabs->tabBar->select(TabBar::Tab::quiz);
    loop.runUntilIdle();
    EXPECT_EQ(tabs->currentVC, tabs->controllers.at(2));
    // Only the selected tab's view is in the view tree; the others stay in the controllers list
    // with their stacks.
    EXPECT_EQ(tabs->currentVC->view()->superview(), tabs->view());
    EXPECT_FALSE(tabs->controllers.at(1)->view()->superview());
    // the tab screens are told they appear and disappear, as the capture screen relies on
    using sys::ui::AppearanceState;
    EXPECT_EQ(tabs->controllers.at(2)->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(tabs->controllers.at(2)->topViewController()->appearanceState(),
              AppearanceState::appeared);
    EXPECT_EQ(tabs->controllers.at(1)->appearanceState(), AppearanceState::disappeared);

    // The push under the presented screen is still announced by the navigation controller, so it
    // is the tab bar's side that has to disregard it.
    main->present(sys::ui::make<sys::ui::ViewController>(), false);
    loop.runUntilIdle();
    tabs->currentVC->pushViewController(sys::ui::make<sys::ui::ViewController>(), false);
    loop.runUntilIdle();
    EXPECT_EQ(tabs->tabBar->alpha(), 1) << "a screen over the main screen keeps the bar";
}

TEST(VLNavigationController, AnnouncesPushesAfterTheFirstScreenAndEveryPop) {
    sys::TestMainLoop loop;
    std::vector<std::string> posted;
    std::vector<sys::NotificationToken> observers;
    for (const char* name : {NavigationNotification::push, NavigationNotification::pop,
                             NavigationNotification::popToRoot}) {
        // The name is captured by value, because the loop variable is gone by the time a handler
        // runs; the list outlives the handlers' use and is captured by reference.
        observers.push_back(sys::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&posted, name](const sys::Notification&) { posted.push_back(name); }));
    }
    auto empty = sys::ui::make<VLNavigationController>();
    empty->pushViewController(sys::ui::make<sys::ui::ViewController>(), false);
    EXPECT_TRUE(posted.empty()) << "the first screen is no push";
    empty->pushViewController(sys::ui::make<sys::ui::ViewController>(), false);
    EXPECT_EQ(posted, std::vector<std::string>{"PushViewController"});
    // This controller gets its root from the constructor, which announces nothing. Its pop returns
    // null and is posted all the same. The final list thus holds one entry from the second push,
    // one from this pop and one from the other controller's popToRoot.
    auto single = sys::ui::make<VLNavigationController>(sys::ui::make<sys::ui::ViewController>());
    EXPECT_FALSE(single->popViewController(false));
    empty->popToRootViewController(false);
    EXPECT_EQ(posted, (std::vector<std::string>{"PushViewController", "PopViewController",
                                                "PopToRootViewController"}));
}

// A snackbar on the capture screen stands on the tab bar, not over its icons and labels.
TEST(TabBarViewController, TheCaptureScreensSnackbarSitsAboveTheTabBar) {
    Snackbar::registerNib();
    Camera::shared().reset();
    Camera::shared().setStatus(Camera::Status::authorized);
    MainScreen screen;
    screen.loop.runUntilIdle();
    screen.window->layoutIfNeeded();
    const auto& navigation = screen.main->tabBar->currentVC;
    // Calling front() on an empty vector is undefined, so the stack is checked before the capture
    // screen is taken from it.
    ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
    auto camera =
        std::dynamic_pointer_cast<CameraViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(camera) << "the capture screen is the first tab shown";
    camera->showSnackbar("RecognitionFailedMsg");
    screen.loop.runUntilIdle();
    std::shared_ptr<Snackbar> bar;
    // Keeps the first snackbar found among the direct subviews; the cast gives null for views of
    // other types.
    for (const auto& subview : camera->view()->subviews()) {
        bar = bar ? bar : std::dynamic_pointer_cast<Snackbar>(subview);
    }
    ASSERT_TRUE(bar);
    const auto& tabs = *screen.main->tabBar->tabBar;
    // The bar and the snackbar have different parent views, so both rectangles are converted to
    // window coordinates before they are compared.
    const double barTop = tabs.convert(tabs.bounds(), screen.window.get()).minY();
    const sys::ui::Rect snackbar = bar->convert(bar->bounds(), screen.window.get());
    // The bar's top must lie above 627 in the 667 high window. If the bar had slid out at the
    // bottom, its top would be near 667, and a snackbar at the window's edge could pass the next
    // check.
    EXPECT_LT(barTop, 667 - 40) << "the tab bar is shown";
    EXPECT_NEAR(snackbar.maxY(), barTop, 0.5) << "the snackbar stands on the tab bar";
    Camera::shared().reset();
}

} // namespace
} // namespace velmora
