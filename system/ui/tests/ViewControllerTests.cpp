/*
 * Checks which lifecycle and appearance callbacks view controllers get, and in which order, as
 * they are shown in a window, pushed, popped, presented, dismissed, nested or switched by a tab.
 * The logging controllers of a test write entries such as root.didLoad to one shared list; a test
 * typically sets up its scene, clears the list, takes one step and compares the whole list.
 * Presentation completions wait until the test runs the main loop. The later tests stand outside
 * the fixture, so those with windows make their own loop and remove the windows themselves; they
 * cover screen size changes, the navigation bar and nibs.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Storyboard.hpp"
#include "system/ui/TabBarController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/tests/AppearanceLog.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

using testing::LoggingController;
using Strings = std::vector<std::string>;

class ViewControllerTests : public ::testing::Test {
protected:
    // Windows stay with the shared application, which outlives a test. They go here, while loop
    // and log still exist: members are destroyed only after TearDown.
    void TearDown() override { Application::shared().removeAllWindows(); }

    std::shared_ptr<LoggingController> controller(const std::string& name) {
        return make<LoggingController>(name, log);
    }
    // Shows `root` in a new key window and forgets what that logged.
    std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root) {
        auto window = make<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The list is emptied in place, not replaced, because the controllers write to the same
        // one.
        log->clear();
        return window;
    }

    sys::TestMainLoop loop;
    testing::Log log = std::make_shared<Strings>();
};

TEST_F(ViewControllerTests, ViewLoadsLazilyOnceAndAppearsWithTheWindow) {
    auto root = controller("root");
    EXPECT_FALSE(root->isViewLoaded());
    auto window = make<Window>();
    window->setRootViewController(root);
    EXPECT_TRUE(log->empty());
    window->makeKeyAndVisible();
    EXPECT_EQ(*log, (Strings{"root.didLoad", "root.willAppear", "root.didAppear"}));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(root->view()->window(), window);
    EXPECT_EQ(root->view()->frame(), window->bounds());
}

TEST_F(ViewControllerTests, PushAndPopCallInThePlatformsOrder) {
    auto first = controller("first");
    auto navigation = make<NavigationController>(first);
    auto window = show(navigation);
    auto second = controller("second");

    navigation->pushViewController(second, true);
    // Both will callbacks come before either did callback, and the new view is loaded only once
    // the old controller knows it will disappear. The loop is not run here, so even an animated
    // push has made its calls by the time it returns.
    EXPECT_EQ(*log, (Strings{"second.willMoveToParent", "first.willDisappear", "second.didLoad",
                             "second.willAppear", "first.didDisappear", "second.didAppear",
                             "second.didMoveToParent"}));
    EXPECT_EQ(second->navigationController(), navigation);
    EXPECT_EQ(navigation->navigationBar()->items().size(), 2u);

    log->clear();
    EXPECT_EQ(navigation->popViewController(true), second);
    EXPECT_EQ(*log, (Strings{"second.willMoveToNil", "second.willDisappear", "first.willAppear",
                             "second.didDisappear", "first.didAppear", "second.didMoveToNil"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->popViewController(true), nullptr);
}

TEST_F(ViewControllerTests, PopToRootSkipsTheHiddenMiddleController) {
    auto first = controller("first");
    auto navigation = make<NavigationController>(first);
    auto window = show(navigation);
    auto second = controller("second");
    auto third = controller("third");
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    log->clear();

    const auto popped = navigation->popToRootViewController(false);

    EXPECT_EQ(popped.size(), 2u);
    // Second has no appearance entries: it was hidden before and stays so. It only loses its
    // parent, as third does, and both hear of that around the single change from third to first.
    EXPECT_EQ(*log, (Strings{"second.willMoveToNil", "third.willMoveToNil", "third.willDisappear",
                             "first.willAppear", "third.didDisappear", "first.didAppear",
                             "second.didMoveToNil", "third.didMoveToNil"}));
}

TEST_F(ViewControllerTests, PresentAndDismissFullScreenCoverTheiPresenter) {
    auto root = controller("root");
    auto window = show(root);
    auto modal = controller("modal");
    // Full screen takes the presenter's view out of the window, which is why root gets disappear
    // callbacks here and a sheet's presenter does not.
    modal->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    bool presented = false;

    root->present(modal, true, [&] { presented = true; });
    EXPECT_EQ(*log, (Strings{"root.willDisappear", "modal.didLoad", "modal.willAppear",
                             "root.didDisappear", "modal.didAppear"}));
    EXPECT_FALSE(presented) << "the completion runs on the main loop";
    loop.runUntilIdle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(root->view()->window(), nullptr);

    log->clear();
    bool dismissed = false;
    modal->dismiss(true, [&] { dismissed = true; });
    loop.runUntilIdle();
    EXPECT_EQ(*log, (Strings{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                             "root.didAppear"}));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(root->view()->window(), window);
}

TEST_F(ViewControllerTests, ReplacedAppearanceImplementationsRunAfterThePreviousOnes) {
    auto root = controller("root");
    auto window = show(root);
    auto modal = controller("modal");
    modal->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    // Two replacements chain: each calls the one it replaced first.
    std::vector<ViewController::AppearanceImplementation> originals;
    for (const char* tag : {"first", "second"}) {
        // The replace call returns the previous implementation, but the lambda that must call it
        // is passed to that same call. The lambda therefore captures a shared pointer that is
        // filled in when the call returns.
        auto previousWillAppear = std::make_shared<ViewController::AppearanceImplementation>();
        *previousWillAppear = ViewController::replaceViewWillAppearImplementation(
            [previousWillAppear, tag, this](ViewController& controller, bool animated) {
                (*previousWillAppear)(controller, animated);
                // Logging after the inner call gives first, then second: the newest hook runs
                // outermost and reaches the older one through its own previous pointer.
                log->push_back(std::string(tag) + ".hookWillAppear");
            });
        auto previousDidDisappear = std::make_shared<ViewController::AppearanceImplementation>();
        *previousDidDisappear = ViewController::replaceViewDidDisappearImplementation(
            [previousDidDisappear, tag, this](ViewController& controller, bool animated) {
                (*previousDidDisappear)(controller, animated);
                log->push_back(std::string(tag) + ".hookDidDisappear");
            });
        // After both rounds the list holds the implementations found before the loop at 0 and 1,
        // then the first round's hooks at 2 and 3. Restoring 0 and 1 thus removes both rounds at
        // once.
        originals.push_back(*previousWillAppear);
        originals.push_back(*previousDidDisappear);
    }
    // The empty result means nothing was replaced, and the hook entries checked below show that
    // the chain still runs.
    EXPECT_FALSE(ViewController::replaceViewWillAppearImplementation({}))
        << "an empty implementation changes nothing";

    root->present(modal, true);
    loop.runUntilIdle();
    // Put the platform's own implementations back before checking, so a failure leaks nothing.
    ViewController::replaceViewWillAppearImplementation(originals[0]);
    // The hooks capture this and write to its log, so they must not outlive the test.
    ViewController::replaceViewDidDisappearImplementation(originals[1]);
    EXPECT_EQ(*log,
              (Strings{"root.willDisappear", "modal.didLoad", "modal.willAppear",
                       "first.hookWillAppear", "second.hookWillAppear", "root.didDisappear",
                       "first.hookDidDisappear", "second.hookDidDisappear", "modal.didAppear"}));
    log->clear();
    // A dismissal makes root appear and modal disappear, so a hook left in place would add its
    // entry.
    modal->dismiss(false);
    loop.runUntilIdle();
    EXPECT_EQ(*log, (Strings{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                             "root.didAppear"}));
}

TEST_F(ViewControllerTests, SheetLeavesItsPresenterOnScreen) {
    auto root = controller("root");
    auto window = show(root);
    auto sheet = controller("sheet");

    root->present(sheet, true);
    // Only the sheet logs: the root stays visible behind it, and so neither disappears now nor
    // appears again later.
    EXPECT_EQ(*log, (Strings{"sheet.didLoad", "sheet.willAppear", "sheet.didAppear"}));
    EXPECT_EQ(sheet->view()->frame().origin.y, window->windowSafeAreaInsets().top + 10);
    log->clear();
    root->dismiss(true);
    EXPECT_EQ(*log, (Strings{"sheet.willDisappear", "sheet.didDisappear"}));
}

TEST_F(ViewControllerTests, CompletionsRunAlsoWhenNothingHappens) {
    auto root = controller("root");
    auto window = show(root);
    auto detached = controller("detached");
    int completions = 0;

    root->dismiss(false, [&] { ++completions; }); // presents nothing, is window's root
    detached->present(controller("x"), false, [&] { ++completions; }); // not in a window
    root->present(controller("a"), false);
    root->present(controller("b"), false, [&] { ++completions; }); // already presenting
    loop.runUntilIdle();

    // One completion each from the idle dismiss, the present outside a window and the refused
    // present of b.
    EXPECT_EQ(completions, 3);
    const auto messages = consoleMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_NE(messages.back().find("which is already presenting"), std::string::npos);
}

TEST_F(ViewControllerTests, DismissingFromTheBottomTakesTheWholeChain) {
    auto root = controller("root");
    auto window = show(root);
    auto first = controller("first");
    auto second = controller("second");
    root->present(first, false);
    first->present(second, false);
    log->clear();

    root->dismiss(false);

    // Both controllers leave through one call at the bottom, topmost first, and both get will
    // before either gets did. Root logs nothing, since sheets leave its view in the window.
    EXPECT_EQ(*log, (Strings{"second.willDisappear", "first.willDisappear", "second.didDisappear",
                             "first.didDisappear"}));
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTests, ChildAddedToAVisibleParentAppearsWithItsView) {
    auto parent = controller("parent");
    auto window = show(parent);
    auto child = controller("child");

    // addChild itself sends willMoveToParent, while didMoveToParent is left to the caller once the
    // view is in place. In between, asking for the child's view loads it, and adding it to a
    // visible parent makes it appear.
    parent->addChild(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParent(parent.get());
    EXPECT_EQ(*log, (Strings{"child.willMoveToParent", "child.didLoad", "child.willAppear",
                             "child.didAppear", "child.didMoveToParent"}));

    log->clear();
    // Removal swaps the duties: the caller announces the null parent first, and removeFromParent
    // sends the closing didMoveToParent.
    child->willMoveToParent(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(*log, (Strings{"child.willMoveToNil", "child.willDisappear", "child.didDisappear",
                             "child.didMoveToNil"}));
}

TEST_F(ViewControllerTests, ParentsAppearBeforeTheirChildren) {
    auto parent = controller("parent");
    auto child = controller("child");
    parent->addChild(child);
    // Both views load here, outside a window, and the cleared log leaves only the appearance
    // entries to compare.
    parent->view()->addSubview(child->view());
    child->didMoveToParent(parent.get());
    log->clear();

    auto window = make<Window>();
    window->setRootViewController(parent);
    window->makeKeyAndVisible();

    EXPECT_EQ(*log, (Strings{"parent.willAppear", "child.willAppear", "parent.didAppear",
                             "child.didAppear"}));
}

TEST_F(ViewControllerTests, TabSwitchReplacesTheShownController) {
    auto tabs = make<TabBarController>();
    auto a = controller("a");
    auto b = controller("b");
    tabs->setViewControllers({a, b}, false);
    auto window = show(tabs);
    EXPECT_EQ(a->appearanceState(), AppearanceState::appeared);

    tabs->tapTab(1);

    EXPECT_EQ(*log, (Strings{"a.willDisappear", "b.didLoad", "b.willAppear", "a.didDisappear",
                             "b.didAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(b->view()->safeAreaInsets().bottom, window->windowSafeAreaInsets().bottom + 49);
}

} // namespace
} // namespace sys::ui

namespace sys::ui {
namespace {

class SizeLoggingController : public ViewController {
public:
    std::vector<Size> sizes;
    void viewWillTransitionToSize(Size size) override {
        sizes.push_back(size);
        ViewController::viewWillTransitionToSize(size);
    }
};

TEST(ScreenSizeTests, ARotationReachesControllersBeforeTheWindowResizes) {
    sys::TestMainLoop loop;
    // The screen is shared between tests, so its size is set to 390 by 844 before the window is
    // made.
    Screen::main().usePhoneLayout();
    auto root = make<SizeLoggingController>();
    auto child = make<SizeLoggingController>();
    root->addChild(child);
    auto window = make<Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    Screen::main().setSize(Size{844, 390});
    // One entry each: the change reaches the child too, and neither hears of it twice.
    EXPECT_EQ(root->sizes, (std::vector<Size>{{844, 390}}));
    EXPECT_EQ(child->sizes, (std::vector<Size>{{844, 390}}));
    EXPECT_EQ(window->bounds().size, (Size{844, 390}));
    EXPECT_EQ(root->view()->bounds().size, (Size{844, 390}));
    // Turns the screen back for later tests, and the open window follows once more.
    Screen::main().usePhoneLayout();
    EXPECT_EQ(window->bounds().size, (Size{390, 844}));
    Application::shared().removeAllWindows();
}

} // namespace
} // namespace sys::ui

namespace sys::ui {
namespace {

TEST(NavigationBarTests, LargeTitlesFollowTheItemsAndSetTheSafeArea) {
    sys::TestMainLoop loop;
    auto first = make<ViewController>();
    first->setTitle("History");
    auto navigation = make<NavigationController>(first);
    navigation->navigationBar()->setPrefersLargeTitles(true);
    auto window = make<Window>();
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->view()->layoutIfNeeded();
    EXPECT_EQ(navigation->navigationBar()->topItem()->title(), "History");
    // The bar starts under the 47 point inset; its 96 points are 44 for the plain bar plus 52 for
    // the large title.
    EXPECT_EQ(navigation->navigationBar()->frame(), (Rect{{0, 47}, {390, 96}}));
    EXPECT_EQ(first->view()->safeAreaInsets().top, 47 + 96);

    auto second = make<ViewController>();
    // This mode overrides the bar's preference for this item alone, so the top inset falls from 47
    // + 96 = 143 to 47 + 44 = 91.
    second->navigationItem()->setLargeTitleDisplayMode(LargeTitleDisplayMode::never);
    navigation->pushViewController(second, false);
    EXPECT_EQ(navigation->navigationBar()->backItem()->title(), "History");
    EXPECT_EQ(second->view()->safeAreaInsets().top, 47 + 44);
    navigation->setNavigationBarHidden(true, false);
    EXPECT_EQ(second->view()->safeAreaInsets().top, 47);
    Application::shared().removeAllWindows();
}

// The hairline is the bar's one view that runs along its bottom edge.
TEST(NavigationBarTests, TheHairlineAlongTheBottomHidesWithoutItsShadow) {
    sys::TestMainLoop loop;
    auto navigation = make<NavigationController>(make<ViewController>());
    auto window = make<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->view()->layoutIfNeeded();
    const auto bar = navigation->navigationBar();
    const auto hairlineShown = [&] {
        bar->layoutIfNeeded();
        return std::ranges::any_of(bar->subviews(), [&](const auto& view) {
            // The match is by geometry: at most one point high, as wide as the bar and ending
            // exactly at its lower edge.
            const Rect frame = view->frame();
            return !view->isHidden() && frame.height() <= 1 &&
                   frame.width() == bar->bounds().width() && frame.maxY() == bar->bounds().height();
        });
    };
    EXPECT_TRUE(hairlineShown());
    bar->setShowsHairline(false);
    EXPECT_FALSE(hairlineShown());
    bar->setShowsHairline(true);
    EXPECT_TRUE(hairlineShown());
    Application::shared().removeAllWindows();
}

TEST(NibTests, NibsMakeNewObjectsAndAMissingOneIsFatal) {
    // The factory is stored and run on each instantiate call, which is why the two results are
    // different objects.
    Nib::registerNib("Cell", [] { return std::vector<std::shared_ptr<Object>>{make<View>()}; });
    const auto first = Nib::named("Cell").instantiate();
    const auto second = Nib::named("Cell").instantiate();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    // The dying call runs in a child process, so the clean-up below still happens here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Nib::named("Missing"), "Could not load NIB in bundle with name 'Missing'");
    // Registrations are shared by the whole process and would otherwise remain for later tests.
    Nib::removeAll();
}

} // namespace
} // namespace sys::ui
