/*
 * Builds a HUD with content of known size in a host that fills the window, and checks where it is
 * placed, how readable its default look is, and how it comes and goes. Time is simulated: the
 * clock moves only when the loop is advanced, so animations can be read at exact moments. Showing
 * attaches the HUD to the host and hiding ends by removing it, after which the same one can be
 * shown again. The expected numbers follow from the 390 by 844 window, its safe area and a HUD 40
 * high.
 */
#include "libs/ui/FrittleElements/HUD.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace frittleelements {
namespace {

using namespace std::chrono_literals;
using sys::ui::make;
using sys::ui::Rect;

// The relative luminance of an opaque colour, and the contrast ratio of two (1 to 21).
double luminance(sys::ui::Color::Components c) {
    // Undoes the sRGB transfer curve, because the weights below hold for linear light, not for
    // encoded channel values.
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The arguments may come in either order. White against black gives 1.05 / 0.05 = 21, and the
// added 0.05 keeps the divisor above zero.
double contrast(sys::ui::Color::Components a, sys::ui::Color::Components b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// `top` laid over the opaque `backdrop`.
sys::ui::Color::Components over(sys::ui::Color::Components top,
                                sys::ui::Color::Components backdrop) {
    // At alpha 0.8, white over black gives 0.8 in each channel. The mix works on the encoded
    // values, before they are made linear.
    const auto mix = [&](double front, double back) {
        return front * top.alpha + back * (1 - top.alpha);
    };
    return {mix(top.red, backdrop.red), mix(top.green, backdrop.green),
            mix(top.blue, backdrop.blue), 1};
}

class HUDTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<sys::ui::Window>(Rect{{0, 0}, {390, 844}});
        window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
        window->makeKeyAndVisible();
        // The host covers the window exactly, so positions in the host can be used directly as
        // touch points in the window.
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
    // Width is 10 + 20 for the image + 10 + 25 for the text + 10 = 75; the height is the image's
    // 20 plus another 20.
    EXPECT_EQ(shown->intrinsicContentSize(), (sys::ui::Size{75, 40}));
    // Asking for a frame also adds the HUD to the host, so this is no pure query, and the safe
    // area is read only afterwards.
    const Rect top = shown->frame(HUD::Position::top());
    EXPECT_EQ(shown->superview(), host);
    EXPECT_EQ(top.origin.y, shown->safeAreaInsets().top + 20);
    // The host's 390 less 20 on each side.
    EXPECT_EQ(top.size, (sys::ui::Size{350, 40}));
    EXPECT_EQ(top.origin.x, 20);
    const Rect bottom = shown->frame(HUD::Position::bottom());
    EXPECT_EQ(bottom.origin.y + bottom.size.height, 844 - shown->safeAreaInsets().bottom - 20);
    EXPECT_EQ(shown->frame(HUD::Position::center()).origin.y, 422 - 20);

    shown->preferredGravity = HUD::Gravity::inverted;
    // Inverted gravity puts the HUD above the point: a gap of 20 and its own height of 40 up from
    // 300.
    EXPECT_EQ(shown->frame(HUD::Position::at({100, 300})).origin.y, 300 - 20 - 40);

    auto wide = make<sys::ui::View>(Rect{{0, 0}, {1000, 844}});
    // 1000 less the two margins would leave 960, but the width is capped.
    EXPECT_EQ(make<HUD>(HUD::HudType::imageText, wide)->frame(HUD::Position::top()).size.width, 672)
        << "the readable width";
    // The host may also come from a closure; when that gives none, the frame is empty.
    EXPECT_EQ(make<HUD>(HUD::HudType::imageText, [] { return std::shared_ptr<sys::ui::View>(); })
                  ->frame(HUD::Position::top()),
              Rect{});
}

TEST_F(HUDTests, TheDefaultLookReadsOverLightAndDarkScreens) {
    // Made without the fixture's helper, which sets a black background and would hide the default
    // one.
    const auto shown = make<HUD>(HUD::HudType::imageText, host);
    shown->label()->setText("Saved");
    ASSERT_TRUE(shown->backgroundColor().has_value()) << "a bezel of its own";
    EXPECT_GT(shown->cornerRadius(), 0);
    const sys::ui::Color bezel = *shown->backgroundColor();
    for (const bool dark : {false, true}) {
        const auto text = shown->label()->textColor().resolved(dark).rgba();
        for (const sys::ui::Color& backdrop : {sys::ui::Color::white(), sys::ui::Color::black()}) {
            // The background may let the screen through, so it is laid over the backdrop first and
            // the text over that result. White and black are the extremes of what can lie behind.
            const auto panel = over(bezel.resolved(dark).rgba(), backdrop.rgba());
            EXPECT_GE(contrast(panel, over(text, panel)), 7)
                << (dark ? "dark" : "light") << " style over "
                << (backdrop == sys::ui::Color::white() ? "white" : "black");
        }
    }
    // A caller's colour replaces the bezel.
    shown->setBackgroundColor(sys::ui::Color::white());
    EXPECT_EQ(shown->backgroundColor(), sys::ui::Color::white());
}

TEST_F(HUDTests, ShowsStaysAndHidesOnTheClock) {
    auto shown = hud();
    // The 6 seconds cover the whole stay: 1 fading in, 4 shown and 1 fading out.
    shown->show(HUD::Position::top(), 6);
    EXPECT_EQ(shown->superview(), host);
    EXPECT_EQ(shown->container()->alpha(), 1);
    loop.advance(4900ms);
    EXPECT_EQ(shown->container()->alpha(), 1);
    loop.advance(100ms); // 1 s in, 4 s shown
    // Alpha reads as the animation's target as soon as it starts, so it is 0 while the fade-out
    // still runs and the HUD is still in the host.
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
    // Added by hand, so no earlier `show` has given a position or a duration, and `hide` has to
    // use its own.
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
    // The pointer's side is a fixed share of the HUD's width: 0.038 × 350 = 13.3.
    const double s = 0.038 * 350;
    EXPECT_EQ(shown->frame().origin.y, 320);
    // The frame is in the HUD's own coordinates: x = 195 less the HUD's left edge of 20 and half
    // the pointer, and y = -s sets it on top of the upper edge.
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
    // With inverted gravity the pointer sits below the HUD's 40 of height. It is laid out even
    // when switched off, and only its alpha hides it.
    EXPECT_EQ(shown->triangleView()->frame().origin.y, 40);
    EXPECT_EQ(shown->triangleView()->alpha(), 0);
}

TEST_F(HUDTests, TextSitsBetweenImageAndButton) {
    auto withButton = hud(HUD::HudType::textButton);
    withButton->button()->setTitle("Undo", sys::ui::normalState); // 30 × 18
    withButton->setFrame(Rect{{0, 0}, {300, 40}});
    withButton->layoutIfNeeded();
    EXPECT_EQ(withButton->label()->frame().origin.x, 10);
    // Of the 300, 10 go to the left margin, 30 to the button and 20 to the gaps around it, which
    // leaves 240.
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
    // Lets the fade-in run out, so the touch meets a HUD at rest.
    loop.advance(1s);
    window->tap({195, 422});
    EXPECT_EQ(taps, 1);
    // A tap hides it within 0.2 s, not over the 1 s that a timed showing takes to fade out.
    loop.advance(200ms);
    EXPECT_EQ(shown->superview(), nullptr);

    shown->show(HUD::Position::center(), 6);
    loop.advance(1s);
    auto touch = window->touchDown({195, 422});
    window->touchMove(touch, {195, 434});
    window->touchMove(touch, {195, 440});
    // The finger is 18 below where it touched down, and each point of travel counts for a
    // hundredth of the hide animation.
    EXPECT_NEAR(shown->hideAnimation->fractionComplete(), 0.18, 1e-9);
    window->touchUp(touch);
    EXPECT_EQ(taps, 1) << "a drag is no tap";
    // After the release the dismissal needs no clock time: running the queued work is enough to
    // report it and remove the HUD.
    loop.runUntilIdle();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(shown->superview(), nullptr);
}

} // namespace
} // namespace frittleelements
