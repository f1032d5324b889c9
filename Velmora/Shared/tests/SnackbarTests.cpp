/*
 * Drives the snackbar through attaching, showing, timing out and closing in a window with fixed
 * safe area insets. The fixture sets up the nib registry, a window and a main loop whose clock the
 * tests move by hand. A bar is attached first, which places it hidden, and then shown; its content
 * slides within the bar, so the tests read the content's offset and not the bar's frame. Leaving
 * the superview is queued work, so it is checked after the loop has run.
 */
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Storyboard.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using namespace std::chrono_literals;

class SnackbarTest : public ::testing::Test {
protected:
    SnackbarTest() {
        // The nib must be registered before a bar is attached without a nib name of its own, as
        // that bar loads "Snackbar".
        Snackbar::registerNib();
        window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        // The record of animations is shared by all tests, so it is emptied here for the counts in
        // a test to start from zero.
        Animation::clearRecorded();
    }
    // The nib registry outlives a test, so it is emptied to keep nibs such as "ErrorBar" out of
    // the next one.
    ~SnackbarTest() override { Nib::removeAll(); }

    // The bar's content top relative to the bar: 0 shown, the bar's height hidden.
    static double contentOffset(const Snackbar& bar) {
        return bar.subviews().front()->frame().minY();
    }

    // Declared before the window, so the loop exists when the window is made and is destroyed
    // after it.
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});
};

TEST_F(SnackbarTest, SitsOnTheContainersBottomAboveTheSafeAreaAndReplacesTheLastOne) {
    auto first = Snackbar::attach(*window, nullptr, std::nullopt, 58);
    // Without a banner the bar grows by the bottom inset, 58 + 34 = 92, and starts at 844 - 92 =
    // 752.
    EXPECT_EQ(first->height, 58 + 34);
    EXPECT_EQ(first->frame(), (Rect{{0, 844 - 92}, {390, 92}}));
    EXPECT_EQ(contentOffset(*first), 92); // installed hidden
    EXPECT_EQ(first->contentNibName, "Snackbar");

    auto second = Snackbar::attach(*window, nullptr, std::nullopt, 58);
    loop.runUntilIdle();
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(second->superview(), window);

    // On a banner space with a height the bar keeps its height and sits on the banner's top.
    auto banner = make<View>(Rect{{0, 744}, {390, 100}});
    window->addSubview(banner);
    auto third = Snackbar::attach(*window, banner, std::nullopt, 58);
    loop.runUntilIdle();
    // The bottom inset is not added here: the bar ends at the banner's top, so it starts at 744 -
    // 58 = 686.
    EXPECT_EQ(third->frame(), (Rect{{0, 744 - 58}, {390, 58}}));
    EXPECT_FALSE(second->superview());
}

TEST_F(SnackbarTest, ShowSlidesInStaysForTheTimeAndSlidesOutAndLeaves) {
    PangoTextEngine::install();
    auto bar = Snackbar::attach(*window, nullptr, std::nullopt, 58);
    bar->show("No internet connection", 2000);
    // The slide's end position is readable as soon as show returns, without running the loop.
    EXPECT_EQ(contentOffset(*bar), 0);
    EXPECT_EQ(bar->label.lock()->text(), "No internet connection");
    ASSERT_EQ(Animation::recorded().size(), 1U);
    EXPECT_EQ(Animation::recorded().back().duration, Snackbar::slideDuration);
    testing::savePicture(*window, "shared-snackbar.png");

    // One millisecond short of the 2000 asked for, so the bar must still be in place; the next
    // millisecond starts the slide out.
    loop.advance(1999ms);
    EXPECT_EQ(bar->superview(), window);
    EXPECT_EQ(contentOffset(*bar), 0);
    loop.advance(1ms);
    loop.runUntilIdle();
    // One recorded animation for the way in and one for the way out.
    EXPECT_EQ(Animation::recorded().size(), 2U);
    EXPECT_EQ(Animation::recorded().back().duration, Snackbar::slideDuration);
    EXPECT_FALSE(bar->superview());
}

TEST_F(SnackbarTest, ContentNibGivesTheLabelAndTheCloseButton) {
    Nib::registerNib("ErrorBar", [] {
        auto content = make<View>();
        auto text = make<Label>(Rect{{16, 0}, {300, 40}});
        auto close = make<Button>(Rect{{340, 0}, {40, 40}});
        // This identifier marks the button as the one that closes the bar.
        close->setAccessibilityIdentifier(Snackbar::closeButtonIdentifier);
        content->addSubview(text);
        content->addSubview(close);
        return std::vector<std::shared_ptr<Object>>{content};
    });
    auto bar = Snackbar::attach(*window, nullptr, std::string("ErrorBar"), 58);
    // A full minute, and the clock is not advanced, so only the tap can make the bar leave.
    bar->show("Try again", 60000);
    window->layoutIfNeeded();
    // The button was added to the content last, so it is the last subview.
    auto close = bar->subviews().front()->subviews().back();
    ASSERT_TRUE(sys::ui::testing::tap(*close));
    loop.runUntilIdle();
    EXPECT_FALSE(bar->superview());

    Nib::registerNib("NoLabel", [] { return std::vector<std::shared_ptr<Object>>{make<View>()}; });
    // The check runs in a child process, which must die with a message matching the text, so the
    // test itself carries on.
    EXPECT_DEATH(Snackbar::attach(*window, nullptr, std::string("NoLabel"), 58), "has no label");
}

} // namespace
} // namespace velmora
