/*
 * Tests how objects placed with environmentObject reach the views below them, and how a screen
 * closes itself through its presentation mode. Both helpers build inside an environmentReader, so
 * the environment is consulted while a tree is being built, and reading a Theme there is what ties
 * the screen to it. The fixture shows a root controller in a window and pumps the loop; after a
 * rename or a dismissal the tests pump again before checking, because the resulting work waits for
 * the loop. updateCount() tells a screen that follows an object from one that does not.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

class Theme : public ObservableObject {
public:
    explicit Theme(std::string name)
        : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void rename(std::string name) {
        // Sent before the name changes, so a listener that read name() during the call would still
        // get the old one. Screens show the new name because they are built later, when the loop
        // runs.
        sendWillChange();
        name_ = std::move(name);
    }

private:
    std::string name_;
};

// A plain object: placing and reading it makes no screen follow anything.
struct Account {
    std::string user;
};

// A text showing the theme's name, read from the environment.
V themeText(const std::string& prefix) {
    // The callers pass temporary strings, so the reader takes its own copy of prefix.
    return V::environmentReader([prefix](const Environment& environment) {
        return V::text(prefix + environment.object<Theme>()->name());
    });
}

// A button that closes the screen it is shown in, noting whether the screen could be closed.
V backButton(std::vector<bool>& presented) {
    return V::environmentReader([&presented](const Environment& environment) {
        // The mode is captured when the view is built, but isPresented() is asked when the button
        // is pressed. presented is held by reference, so the vector has to outlive the screens
        // that use it.
        return V::button("Back", [&presented, mode = environment.presentationMode()] {
            // Noted before dismiss(), so the entry tells the state the screen was in when pressed,
            // not after closing.
            presented.push_back(mode.isPresented());
            mode.dismiss();
        });
    });
}

class EnvironmentTests : public ::testing::Test {
protected:
    // The pump after makeKeyAndVisible() lets the first build and layout finish, so a test can
    // look views up as soon as this returns.
    void show(const std::shared_ptr<ViewController>& root) {
        window = make<Window>(Rect{{0, 0}, {300, 600}});
        window->setWindowSafeAreaInsets(EdgeInsets{});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pump();
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    // Declared before window, so it is destroyed after it: the loop still exists while the window
    // and its controllers are released.
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
};

TEST_F(EnvironmentTests, ObjectsReachTheSubtreeAndPushedScreensAndReadersFollowThem) {
    auto theme = std::make_shared<Theme>("Light");
    auto inner = std::make_shared<Theme>("Inner");
    auto account = std::make_shared<Account>(Account{"ada"});
    auto host = make<HostingController>([=] {
        return V::list({
                           V::vstack({V::vstack({themeText("Theme ")})}),
                           V::vstack({themeText("Nearer ")}).environmentObject(inner),
                           V::environmentReader([](const Environment& environment) {
                               return V::text("User " + environment.object<Account>()->user);
                           }),
                           V::navigationLink("More", [] { return themeText("Pushed "); }),
                       })
            .environmentObject(theme)
            .environmentObject(account);
    });
    auto navigation = make<NavigationController>(host);
    show(navigation);
    EXPECT_NE(findViewWithText(window, "Theme Light"), nullptr) << viewTree(*window);
    EXPECT_NE(findViewWithText(window, "Nearer Inner"), nullptr);
    EXPECT_NE(findViewWithText(window, "User ada"), nullptr);

    // The host observes nothing itself: reading the theme is what makes it follow it.
    const std::size_t builds = host->updateCount();
    // Both renames happen before one pump, so they are folded into a single build: the count rises
    // by one, and the text goes from Light straight to Darker.
    theme->rename("Dark");
    theme->rename("Darker");
    pump();
    EXPECT_EQ(host->updateCount(), builds + 1);
    EXPECT_NE(findViewWithText(window, "Theme Darker"), nullptr);

    // A link with a plain title is found by that title followed by two spaces and a chevron.
    ASSERT_TRUE(tap(*findViewWithText(window, "More  \u203a")));
    pump();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    const auto pushed =
        std::dynamic_pointer_cast<HostingController>(navigation->viewControllers().back());
    // The theme was placed on the list of the first screen, yet the pushed screen finds it, with
    // its current name.
    EXPECT_NE(findViewWithText(pushed->view(), "Pushed Darker"), nullptr)
        << viewTree(*pushed->view());
    // Called on the host while the linked screen covers it. The new screen still lands on top of
    // the stack, so back() below is this one.
    host->pushScreen([] { return themeText("Imperative "); }, "Imperative");
    pump();
    const auto imperative = navigation->viewControllers().back();
    EXPECT_NE(findViewWithText(imperative->view(), "Imperative Darker"), nullptr);

    // The linked screen is now covered by the imperative one, and both must still pick up the new
    // name.
    theme->rename("Blue");
    pump();
    EXPECT_NE(findViewWithText(pushed->view(), "Pushed Blue"), nullptr);
    EXPECT_NE(findViewWithText(imperative->view(), "Imperative Blue"), nullptr);

    // A screen that places the theme but never reads it is not built again when it changes.
    auto placing =
        make<HostingController>([=] { return V::text("Placed only").environmentObject(theme); });
    auto otherWindow = make<Window>(Rect{{0, 0}, {300, 600}});
    otherWindow->setRootViewController(placing);
    otherWindow->makeKeyAndVisible();
    pump();
    // Taken after the first build, so a later difference could come only from the rename.
    const std::size_t placingBuilds = placing->updateCount();
    theme->rename("Green");
    pump();
    EXPECT_EQ(placing->updateCount(), placingBuilds);
}

TEST_F(EnvironmentTests, ScreensStopFollowingObjectsTheyNoLongerRead) {
    auto theme = std::make_shared<Theme>("Light");
    State<bool> showsTheme(true);
    auto host = make<HostingController>([=] {
        return V::vstack({showsTheme.get() ? themeText("Theme ") : V::text("No theme")})
            .environmentObject(theme);
    });
    // The flag is not an environment object, so the host is told to follow it; this is what makes
    // set(false) below build the screen again.
    host->observe(showsTheme);
    show(host);
    showsTheme.set(false);
    pump();
    // Read after the pump, so the build caused by the flag is already counted. That build did not
    // read the theme, which must end the following begun by the first one.
    const std::size_t builds = host->updateCount();
    theme->rename("Dark");
    pump();
    EXPECT_EQ(host->updateCount(), builds);
}

TEST_F(EnvironmentTests, ReadingAnObjectNobodyPlacedStopsTheProgramNamingItsType) {
    // In this style the child process starts the test program again and runs up to the death
    // statement, rather than carrying on from a plain fork, which is fragile once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An Account is placed but a Theme is asked for, so having some object in the environment is
    // not enough: the type must match. The message is a regular expression, hence the escaped
    // parentheses.
    EXPECT_DEATH(
        {
            auto host = make<HostingController>([] {
                return V::vstack({themeText("Theme ")})
                    .environmentObject(std::make_shared<Account>(Account{"ada"}));
            });
            show(host);
        },
        "No environment object of type sys::ui::declarative::\\(anonymous namespace\\)::Theme");
}

TEST_F(EnvironmentTests, PresentationModeDismissPopsAPushedScreenWithWhatIsAboveIt) {
    std::vector<bool> presented;
    auto root = make<HostingController>([&] { return V::vstack({backButton(presented)}); });
    auto navigation = make<NavigationController>(root);
    show(navigation);
    ASSERT_TRUE(tap(*findViewWithText(window, "Back")));
    pump();
    EXPECT_EQ(presented, std::vector<bool>{false}) << "the root screen cannot be closed";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    root->pushScreen([&] { return V::vstack({backButton(presented)}); }, "Middle");
    pump();
    const auto middle = navigation->viewControllers().back();
    // Pushed through root although Middle is on top; the stack grows to root, Middle, Top.
    root->pushScreen([] { return V::text("Top"); }, "Top");
    pump();
    ASSERT_EQ(navigation->viewControllers().size(), 3u);

    // The middle screen's "Back" (covered, so pressed directly) closes it and the screen above.
    const auto back = std::dynamic_pointer_cast<Button>(findViewWithText(middle->view(), "Back"));
    ASSERT_NE(back, nullptr);
    // The second entry in presented is true, since this screen was pushed, and the stack drops
    // from three controllers to one.
    back->sendActions(touchUpInside);
    pump();
    EXPECT_EQ(presented, (std::vector<bool>{false, true}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(EnvironmentTests, PresentationModeDismissClosesAPresentedScreen) {
    // In the first round the screen is itself presented. In the second it is the root of a
    // navigation controller, where nothing can be popped, so dismissing has to close the whole
    // presented controller.
    for (const bool inNavigation : {false, true}) {
        SCOPED_TRACE(inNavigation ? "presented in a navigation controller" : "presented alone");
        std::vector<bool> presented;
        auto presenter = make<HostingController>([] { return V::text("Underneath"); });
        show(presenter);
        auto screen = make<HostingController>([&] { return V::vstack({backButton(presented)}); });
        const std::shared_ptr<ViewController> shown =
            inNavigation
                ? std::static_pointer_cast<ViewController>(make<NavigationController>(screen))
                : std::static_pointer_cast<ViewController>(screen);
        presenter->present(shown, false);
        pump();
        ASSERT_EQ(presenter->presentedViewController(), shown);
        ASSERT_TRUE(tap(*findViewWithText(screen->view(), "Back")));
        pump();
        EXPECT_EQ(presented, std::vector<bool>{true});
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        // Clears this round's window before show() makes another, and while the vector its button
        // refers to still exists.
        Application::shared().removeAllWindows();
    }
}

} // namespace
} // namespace sys::ui::declarative
