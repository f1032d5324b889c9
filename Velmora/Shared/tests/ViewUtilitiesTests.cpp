/*
 * Checks the search for the front-most view controller, pinning a view to its superview, and
 * turning HTML into plain text. Each test builds a small window of its own, and layout or the main
 * loop is run before results are read.
 */
#include "Velmora/Shared/TopViewController.hpp"
#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/TabBarController.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ViewUtilities, TopViewControllerFollowsTabsNavigationAndPresentations) {
    sys::TestMainLoop loop;
    auto sheet = sys::ui::make<sys::ui::ViewController>();
    auto first = sys::ui::make<sys::ui::ViewController>();
    auto navigation = sys::ui::make<sys::ui::NavigationController>(first);
    auto tabs = sys::ui::make<sys::ui::TabBarController>();
    tabs->setViewControllers({navigation}, false);
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {320, 480}});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    EXPECT_EQ(topViewController(tabs), first);
    // Presented on the navigation controller, not on its child, so the search has to look for
    // presentations at the container level too.
    navigation->present(sheet, false);
    loop.runUntilIdle();
    EXPECT_EQ(topViewController(tabs), sheet);
    auto empty = sys::ui::make<sys::ui::NavigationController>();
    // With no child to descend into, the container itself is the answer rather than null.
    EXPECT_EQ(topViewController(empty), empty);
}

TEST(ViewUtilities, PinnedViewCoversItsSuperviewAndHtmlLosesItsTags) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {320, 480}});
    auto view = sys::ui::make<sys::ui::View>();
    window->addSubview(view);
    // The view must already have a superview here, so addSubview comes first; the frame follows at
    // the next layout.
    pinToSuperview(*view);
    window->layoutIfNeeded();
    EXPECT_EQ(view->frame(), window->bounds());
    // Tags are dropped and entities decoded: "&amp;" becomes "&".
    EXPECT_EQ(htmlAttributedString("<b>Bold</b> &amp; plain")->string(), "Bold & plain");
}

} // namespace
} // namespace velmora
