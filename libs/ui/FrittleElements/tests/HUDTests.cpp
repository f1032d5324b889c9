#include "libs/ui/FrittleElements/HUD.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace frittleelements {
namespace {

using namespace std::chrono_literals;
using sys::ui::make;
using sys::ui::Rect;

class HUDTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<sys::ui::Window>(Rect{{0, 0}, {390, 844}});
        window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
        window->makeKeyAndVisible();
        host = make<sys::ui::View>(window->bounds());
        window->addSubview(host);
    }
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    std::shared_ptr<HUD> hud(HUD::HudType type = HUD::HudType::imageText) {
        auto made = make<HUD>(type, host);
        made->label()->setFont(sys::ui::Font::systemFont(10));
        made->label()->setText("Saved"); // 25 × 12
        made->imageView()->setImage(std::make_shared<sys::ui::Image>(sys::ui::Size{20, 20}, 1));
        made->setBackgroundColor(sys::ui::Color::black());
        return made;
    }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window;
    std::shared_ptr<sys::ui::View> host;
};

TEST_F(HUDTests, FramesForTheStandardPositions) {
    auto shown = hud();
    EXPECT_EQ(shown->intrinsicContentSize(), (sys::ui::Size{75, 40}));
    const Rect top = shown->frame(HUD::Position::top());
    EXPECT_EQ(shown->superview(), host);
    EXPECT_EQ(top.origin.y, shown->safeAreaInsets().top + 20);
    EXPECT_EQ(top.size, (sys::ui::Size{350, 40}));
    EXPECT_EQ(top.origin.x, 20);
    const Rect bottom = shown->frame(HUD::Position::bottom());
    EXPECT_EQ(bottom.origin.y + bottom.size.height, 844 - shown->safeAreaInsets().bottom - 20);
    EXPECT_EQ(shown->frame(HUD::Position::center()).origin.y, 422 - 20);

    shown->preferredGravity = HUD::Gravity::inverted;
    EXPECT_EQ(shown->frame(HUD::Position::at({100, 300})).origin.y, 300 - 20 - 40);

    auto wide = make<sys::ui::View>(Rect{{0, 0}, {1000, 844}});
    EXPECT_EQ(make<HUD>(HUD::HudType::imageText, wide)->frame(HUD::Position::top()).size.width, 672)
        << "the readable width";
    EXPECT_EQ(make<HUD>(HUD::HudType::imageText, [] { return std::shared_ptr<sys::ui::View>(); })
                  ->frame(HUD::Position::top()),
              Rect{});
}

TEST_F(HUDTests, ShowsStaysAndHidesOnTheClock) {
    auto shown = hud();
    shown->show(HUD::Position::top(), 6);
    EXPECT_EQ(shown->superview(), host);
    EXPECT_EQ(shown->container()->alpha(), 1);
    loop.advance(4900ms);
    EXPECT_EQ(shown->container()->alpha(), 1);
    loop.advance(100ms); // 1 s in, 4 s shown
    EXPECT_EQ(shown->container()->alpha(), 0);
    EXPECT_EQ(shown->superview(), host);
    loop.advance(1s);
    EXPECT_EQ(shown->superview(), nullptr) << "1 s out, then removed";

    shown->show(HUD::Position::bottom(), 6);
    EXPECT_EQ(shown->superview(), host) << "a removed HUD shows again";
}

TEST_F(HUDTests, HideWithoutShowUsesTheCentreAndAFifthOfASecond) {
    auto shown = hud();
    shown->autoHide = false;
    host->addSubview(shown);
    shown->hide();
    EXPECT_DOUBLE_EQ(shown->hideAnimation->duration(), 0.2);
    EXPECT_EQ(shown->frame().origin.y, 422 - 20);
    loop.advance(200ms);
    EXPECT_EQ(shown->superview(), nullptr);
}

TEST_F(HUDTests, PointerForAPositionFollowsTheGravity) {
    auto shown = hud();
    shown->autoHide = false;
    shown->show(HUD::Position::at({195, 300}), 6);
    shown->layoutIfNeeded();
    const double s = 0.038 * 350;
    EXPECT_EQ(shown->frame().origin.y, 320);
    EXPECT_EQ(shown->triangleView()->frame(), (Rect{{195 - 20 - s / 2, -s}, {s, s}}));
    ASSERT_NE(shown->triangleView()->image(), nullptr);
    EXPECT_EQ(shown->triangleView()->image()->size(), (sys::ui::Size{s, s}));
    EXPECT_EQ(shown->triangleView()->alpha(), 1);

    shown->shouldShowTriangleView = false;
    shown->preferredGravity = HUD::Gravity::inverted;
    shown->show(HUD::Position::at({195, 300}), 6);
    shown->setNeedsLayout();
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->frame().origin.y + shown->frame().size.height, 280);
    EXPECT_EQ(shown->triangleView()->frame().origin.y, 40);
    EXPECT_EQ(shown->triangleView()->alpha(), 0);
}

TEST_F(HUDTests, TextSitsBetweenImageAndButton) {
    auto withButton = hud(HUD::HudType::textButton);
    withButton->button()->setTitle("Undo", sys::ui::normalState); // 30 × 18
    withButton->setFrame(Rect{{0, 0}, {300, 40}});
    withButton->layoutIfNeeded();
    EXPECT_EQ(withButton->label()->frame().origin.x, 10);
    EXPECT_EQ(withButton->label()->frame().size.width, 300 - 10 - 30 - 20);

    auto withImage = hud(HUD::HudType::imageText);
    withImage->setFrame(Rect{{0, 0}, {300, 40}});
    withImage->layoutIfNeeded();
    EXPECT_EQ(withImage->label()->frame().origin.x, 40);
    EXPECT_EQ(withImage->label()->frame().origin.x + withImage->label()->frame().size.width, 290);
}

TEST_F(HUDTests, TapHidesAndDragDismisses) {
    auto shown = hud();
    shown->autoHide = false;
    int taps = 0;
    int dismissals = 0;
    shown->didTap = [&] { ++taps; };
    shown->didDismiss = [&] { ++dismissals; };
    shown->show(HUD::Position::center(), 6);
    loop.advance(1s);
    window->tap({195, 422});
    EXPECT_EQ(taps, 1);
    loop.advance(200ms);
    EXPECT_EQ(shown->superview(), nullptr);

    shown->show(HUD::Position::center(), 6);
    loop.advance(1s);
    auto touch = window->touchDown({195, 422});
    window->touchMove(touch, {195, 434});
    window->touchMove(touch, {195, 440});
    EXPECT_NEAR(shown->hideAnimation->fractionComplete(), 0.18, 1e-9);
    window->touchUp(touch);
    EXPECT_EQ(taps, 1) << "a drag is no tap";
    loop.runUntilIdle();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(shown->superview(), nullptr);
}

} // namespace
} // namespace frittleelements
