/*
 * Checks how titles, back button hiding, toolbar buttons and title display modes set on
 * declarative views reach the navigation item of their controller and the bar that shows it. Each
 * test hosts a body in a navigation controller, changes a State the root controller observes,
 * pumps the loop so the views are built again, and reads the item or the bar afterwards. Between
 * them the tests cover how nested settings combine, what survives a rebuild, and what returns once
 * the views stop setting a value.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

class NavigationBarStateTests : public ::testing::Test {
protected:
    // The controller arrives ready made, so a test can observe states and set the controller's own
    // title or buttons before the first build. The root is wrapped in a navigation controller,
    // which gives it a bar and lets links push.
    void show(const std::shared_ptr<HostingController>& root) {
        navigation = make<NavigationController>(root);
        window = make<Window>(Rect{{0, 0}, {300, 500}});
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        pump();
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(NavigationBarStateTests, APushedScreensViewsSetItsTitleBackButtonAndBarButtons) {
    // Copies of a State share one value: the closures below capture them by value, yet the counter
    // read here moves when a button's action sets its copy.
    State<int> saves(0);
    State<bool> busy(false);
    auto root = make<HostingController>([=] {
        // The settings sit in the link's destination, on two levels. The outer title wins over
        // "Inner", but the inner leading button and hidden back button still count beside the
        // outer trailing button. `disabled` comes after the outer toolbar and so covers it.
        return V::list(
            {V::navigationLink(V::text("Open").accessibilityIdentifier("open.label"), [=] {
                 return V::list({
                                    V::text("Saved " + std::to_string(saves.get()))
                                        .navigationTitle("Inner")
                                        .navigationBarBackButtonHidden()
                                        .toolbar({{ToolbarPlacement::navigationBarLeading, "Back",
                                                   [] {}}}),
                                })
                     .navigationTitle("Details")
                     .toolbar({{ToolbarPlacement::navigationBarTrailing, "Save",
                                [saves] { saves.set(saves.get() + 1); }}})
                     .disabled(busy.get());
             }).accessibilityIdentifier("open")});
    });
    // Only the destination's views read these states, yet it is the root that observes them; the
    // pushed screen is expected to follow each change after a pump.
    root->observe(saves);
    root->observe(busy);
    show(root);
    EXPECT_EQ(root->navigationItem()->title(), "") << "the root's views set nothing";

    ASSERT_TRUE(tap(*findView(window, "open")));
    // The push has already happened when the tap returns. The item is read only after the pump,
    // once the pushed screen's views have been built.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    const auto details = navigation->topViewController();
    pump();
    const auto item = details->navigationItem();
    EXPECT_EQ(details->title(), "Details") << "the outermost title";
    EXPECT_EQ(item->title(), "Details");
    EXPECT_TRUE(item->hidesBackButton());
    ASSERT_NE(item->leftBarButtonItem(), nullptr);
    EXPECT_EQ(item->leftBarButtonItem()->title(), "Back");
    const auto save = item->rightBarButtonItem();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->title(), "Save");

    save->press();
    pump();
    EXPECT_NE(findViewWithText(details->view(), "Saved 1"), nullptr);
    // Compares pointers: a rebuild must update the existing button item instead of replacing it,
    // which is why `save` can be pressed again below.
    EXPECT_EQ(item->rightBarButtonItem(), save) << "the item stays across builds";
    save->press();
    pump();
    EXPECT_EQ(saves.get(), 2) << "with the action of the latest build";

    // Set inside a disabled view, the bar buttons are disabled too.
    busy.set(true);
    pump();
    EXPECT_FALSE(save->isEnabled());
    // Pressing a disabled item does not run its action, so the count stays at 2.
    save->press();
    EXPECT_EQ(saves.get(), 2);

    // The bar shows what the views set, and its buttons are tapped as any view.
    const auto bar = navigation->navigationBar();
    EXPECT_NE(findViewWithText(bar, "Details"), nullptr);
    EXPECT_EQ(findView(bar, "BackButton"), nullptr) << "hidden, the leading \"Back\" instead";
    const auto saveButton = findViewWithText(bar, "Save");
    ASSERT_NE(saveButton, nullptr);
    EXPECT_FALSE(tap(*saveButton)) << "disabled";
    busy.set(false);
    pump();
    // The button is looked up again after the pump, so the test does not depend on the bar keeping
    // the same view.
    ASSERT_NE(findViewWithText(bar, "Save"), nullptr);
    EXPECT_TRUE(tap(*findViewWithText(bar, "Save")));
    pump();
    EXPECT_EQ(saves.get(), 3);
}

TEST_F(NavigationBarStateTests, WhatTheViewsStopSettingGoesBackToTheControllersOwn) {
    State<bool> tools(true);
    auto root = make<HostingController>([=] {
        if (!tools.get()) {
            return V::text("Plain");
        }
        return V::text("Tools").navigationTitle("Tools").navigationBarBackButtonHidden().toolbar(
            {{ToolbarPlacement::navigationBarTrailing, "Run", [] {}}});
    });
    root->observe(tools);
    // The title and the Cancel button are set before the first build, so they are the controller's
    // own values that the views cover and later give back.
    root->setTitle("Menu");
    auto cancel = make<BarButtonItem>("Cancel", BarButtonItemStyle::plain);
    root->navigationItem()->setRightBarButtonItem(cancel);
    show(root);
    EXPECT_EQ(root->navigationItem()->title(), "Tools");
    EXPECT_EQ(root->navigationItem()->rightBarButtonItem()->title(), "Run");

    tools.set(false);
    pump();
    EXPECT_EQ(root->title(), "Menu");
    EXPECT_FALSE(root->navigationItem()->hidesBackButton());
    // The very same Cancel object must return, not a new one with an equal title.
    EXPECT_EQ(root->navigationItem()->rightBarButtonItem(), cancel);
}

TEST_F(NavigationBarStateTests, TheTitleDisplayModeDecidesWhetherTheBarShowsALargeTitle) {
    struct Case {
        std::optional<TitleDisplayMode> mode;
        LargeTitleDisplayMode itemMode;
        bool large;
    };
    // The last two rows give the same result by different routes: an explicit automatic mode and
    // no mode at all. Automatic counts as large here because the bar is told to prefer large
    // titles.
    const std::vector<Case> cases = {
        {TitleDisplayMode::inlineTitle, LargeTitleDisplayMode::never, false},
        {TitleDisplayMode::large, LargeTitleDisplayMode::always, true},
        {TitleDisplayMode::automatic, LargeTitleDisplayMode::automatic, true},
        {std::nullopt, LargeTitleDisplayMode::automatic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.itemMode));
        State<std::optional<TitleDisplayMode>> mode(c.mode);
        auto root = make<HostingController>([=] {
            V text = V::text("Body").navigationTitle("Title");
            if (!mode.get()) {
                return text;
            }
            // The outermost mode counts.
            return V::vstack(
                       {std::move(text).navigationBarTitleDisplayMode(TitleDisplayMode::automatic)})
                .navigationBarTitleDisplayMode(*mode.get());
        });
        root->observe(mode);
        show(root);
        // Set in each round, since show() makes a new navigation controller with its own bar.
        navigation->navigationBar()->setPrefersLargeTitles(true);
        EXPECT_EQ(root->navigationItem()->largeTitleDisplayMode(), c.itemMode);
        const double rowHeight = NavigationBar::rowHeight;
        EXPECT_EQ(navigation->navigationBar()->barHeight(),
                  c.large ? rowHeight + NavigationBar::largeTitleHeight : rowHeight);

        // Once the views stop setting it, the item has the mode it had before.
        mode.set(std::nullopt);
        pump();
        EXPECT_EQ(root->navigationItem()->largeTitleDisplayMode(),
                  LargeTitleDisplayMode::automatic);
        Application::shared().removeAllWindows();
    }
}

} // namespace
} // namespace sys::ui::declarative
