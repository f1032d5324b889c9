/*
 * Launches the app in a harness and looks in its window for the way into the debug menu. With
 * `NDEBUG` defined the button must be absent; otherwise a tap on it must present a navigation
 * controller whose top page is the menu titled "Debug".
 */
#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/Debug/DebugMenuViewController.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The launch window carries the way into the debug menu in debug builds only.
TEST(DebugMenuReach, OnlyDebugBuildsOpenTheMenuFromTheWindow) {
    testing::LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    auto window = delegate->window();
    // Work queued by the launch has to finish before the window is searched.
    harness.loop.runUntilIdle();
    auto button = sys::ui::testing::findView(window, "DEBUG_BUTTON");
#ifdef NDEBUG
    EXPECT_FALSE(button);
#else
    ASSERT_TRUE(button);
    // With a top inset of 47, for example, the button may start no higher than 143.
    EXPECT_GE(button->frame().minY(), window->safeAreaInsets().top + 96)
        << "clear of a navigation bar's items, a large title's included";
    ASSERT_TRUE(sys::ui::testing::tap(*button));
    harness.loop.runUntilIdle();
    auto menu = std::dynamic_pointer_cast<sys::ui::NavigationController>(
        window->rootViewController()->presentedViewController());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(std::dynamic_pointer_cast<DebugMenuViewController>(menu->topViewController()));
    EXPECT_EQ(menu->topViewController()->title(), "Debug");
#endif
}

} // namespace
} // namespace velmora
