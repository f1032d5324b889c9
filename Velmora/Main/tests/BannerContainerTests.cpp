/*
 * Checks that the banner strip and its placeholder take no height at first, and that the
 * placeholder takes over the shared static height when a change is announced. That height belongs
 * to the whole process, so the test puts it back to 0 at the end.
 */
#include "Velmora/Main/BannerAdContainerVC.hpp"
#include "Velmora/Main/BannerSpaceView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BannerContainer, TheStripAndThePlaceholdersKeepHeightZero) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
    auto container = sys::ui::make<BannerAdContainerVC>();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    auto space = BannerSpaceView::attach(*container->view());
    window->layoutIfNeeded();
    EXPECT_EQ(container->container->frame().size.height, 0);
    EXPECT_EQ(container->container->frame().maxY(), 667 - container->bottomInset);
    EXPECT_TRUE(space->isHidden());
    EXPECT_EQ(space->frame(), (sys::ui::Rect{{0, 667}, {0, 0}}));

    // The post carries no height, so the static is written before it. The constraint already reads
    // 50 when post() returns, with no run of the loop between.
    BannerAdContainerVC::bannerSpaceHeight = 50;
    sys::NotificationCenter::defaultCenter().post(
        BannerAdContainerVC::setBannerSpaceHeightNotification);
    EXPECT_EQ(space->heightConstraint->constant(), 50);
    BannerAdContainerVC::bannerSpaceHeight = 0;
    space.reset();
    sys::NotificationCenter::defaultCenter().post(
        BannerAdContainerVC::setBannerSpaceHeightNotification);
}

} // namespace
} // namespace velmora
