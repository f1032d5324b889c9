/*
 * Exercises the small shared views one at a time: gradient button, masked gradient,
 * touch-transparent view, per-device constants, swipe button and blur view. Most tests build a
 * view with a fixed frame, change a property, force a layout and read the layer back, because much
 * of the visible state is only settled during layout. Tests that draw text install the text engine
 * before taking a picture. No state is carried from one test to the next in variables.
 */
#include "Velmora/Shared/GradientView.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/PerDeviceConstant.hpp"
#include "Velmora/Shared/RoundedSwipeButton.hpp"
#include "Velmora/Shared/UIBlurVisualEffectView.hpp"
#include "Velmora/Shared/UIGradientButton.hpp"
#include "Velmora/Shared/ViewTransparentForTouches.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

// Checks that each direction maps to the right pair of gradient end points, then follows the
// corner radius through three layouts. Points are in unit coordinates, where (0,0) is the top left
// of the layer and (1,1) the bottom right, whatever the button's size.
TEST(SharedViews, GradientButtonDirectionsAndItsFirstCornerRadius) {
    using Direction = UIGradientButton::Direction;
    const std::vector<std::tuple<Direction, Point, Point>> table{
        {Direction::leftToRight, {0, 0.5}, {1, 0.5}},
        {Direction::rightToLeft, {1, 0.5}, {0, 0.5}},
        {Direction::topToBottom, {0.5, 0}, {0.5, 1}},
        {Direction::bottomToTop, {0.5, 1}, {0.5, 0}},
        {Direction::topLeftToBottomRight, {0, 0}, {1, 1}},
        {Direction::bottomRightToTopLeft, {1, 1}, {0, 0}},
        {Direction::topRightToBottomLeft, {1, 0}, {0, 1}},
        {Direction::bottomLeftToTopRight, {0, 1}, {1, 0}},
    };
    auto button = make<UIGradientButton>(Rect{{0, 0}, {200, 48}});
    // The same button is used for all directions, so each applyGradient call must also replace the
    // points left by the one before.
    for (const auto& [direction, start, end] : table) {
        SCOPED_TRACE(static_cast<int>(direction));
        button->applyGradient(direction, {appGreen(), appGreenGradientPartner()}, {0, 1});
        EXPECT_EQ(button->gradientLayer().startPoint(), start);
        EXPECT_EQ(button->gradientLayer().endPoint(), end);
    }
    EXPECT_EQ(button->gradientLayer().locations(), (std::vector<double>{0, 1}));
    button->layoutIfNeeded();
    // No radius was set, so the first layout takes half the height: 48 / 2 = 24.
    EXPECT_EQ(button->layer()->cornerRadius(), 24);
    // The radius stays what the first layout found.
    button->setFrame({{0, 0}, {200, 60}});
    button->layoutIfNeeded();
    // Half of the new height would be 30, so 24 shows that the radius is not computed again.
    EXPECT_EQ(button->layer()->cornerRadius(), 24);
    // A fixed radius replaces it at the next layout and stays.
    button->setButtonCornerRadius(12);
    button->layoutIfNeeded();
    EXPECT_EQ(button->layer()->cornerRadius(), 12);
    button->setFrame({{0, 0}, {200, 48}});
    button->layoutIfNeeded();
    EXPECT_EQ(button->buttonCornerRadius(), 12);

    PangoTextEngine::install();
    button->applyGradient(Direction::bottomToTop, {appGreen(), appGreenGradientPartner()}, {0, 1});
    button->setTitle("Solve", normalState);
    button->setTitleColor(Color::white(), normalState);
    testing::saveViewPicture(*button, "shared-gradient-button.png");
}

// Compares a view without a masking view to one with it. Colours alone build no gradient layer;
// the masking view is what makes layout create one.
TEST(SharedViews, GradientViewDrawsOnlyThroughItsMaskingView) {
    auto plain = make<GradientView>(Rect{{0, 0}, {100, 40}});
    plain->colors = std::vector{appGreen(), appGreenGradientPartner()};
    plain->layoutIfNeeded();
    EXPECT_FALSE(plain->gradientLayer);
    EXPECT_EQ(plain->intrinsicContentSize(), (Size{0, 0}));

    auto masked = make<GradientView>(Rect{{0, 0}, {100, 40}});
    masked->colors = std::vector{appGreen(), appGreenGradientPartner()};
    masked->maskingView = make<GradientView>(Rect{{10, 5}, {80, 30}});
    masked->layoutIfNeeded();
    ASSERT_TRUE(masked->gradientLayer);
    EXPECT_EQ(masked->gradientLayer->frame(), masked->bounds());
    EXPECT_EQ(masked->gradientLayer->startPoint(), (Point{0, 0.5}));
    // The gradient fills the whole view, and the masking view's layer cuts it down to the 80 by 30
    // area at (10,5).
    EXPECT_EQ(masked->layer()->mask(), masked->maskingView->layer());
    // Built once: a later change of the fields does not rebuild it.
    const auto built = masked->gradientLayer;
    masked->colors = std::nullopt;
    masked->setNeedsLayout();
    masked->layoutIfNeeded();
    EXPECT_EQ(masked->gradientLayer, built);
    // The layer still holds its colours although the view's field is now empty, so the layer keeps
    // what it was built with.
    EXPECT_TRUE(built->colors());
    testing::saveViewPicture(*masked, "shared-gradient-view.png");
}

TEST(SharedViews, TransparentViewPassesTouchesOnItsEmptyArea) {
    auto view = make<ViewTransparentForTouches>(Rect{{0, 0}, {200, 200}});
    auto button = make<View>(Rect{{10, 10}, {50, 50}});
    view->addSubview(button);
    // The button covers 10 to 60 on both axes, so (20,20) hits it, while (150,150) lies only on
    // the container and gives null, letting the touch go to what is behind.
    EXPECT_EQ(view->hitTest({20, 20}, nullptr), button);
    EXPECT_EQ(view->hitTest({150, 150}, nullptr), nullptr);
}

// Each constraint starts at 1 and is offered 7 for one device class. A result of 7 means the
// screen matched the class, and 1 means the constraint was left alone.
TEST(SharedViews, PerDeviceConstantsChangeOnlyTheirDevice) {
    struct Case {
        const char* device;
        VLScreen screen;
        PerDeviceConstant property;
        double expected;
    };
    // The X series constant applies at 812 but not at 896, although VLScreen's own iPhoneX_series
    // flag covers both heights. The tablet rows show that iPad is a class apart from the phones.
    const std::vector<Case> cases{
        {"480 phone", VLScreen::facts(480, 2, false), PerDeviceConstant::iPhone4_Constant, 7},
        {"568 phone", VLScreen::facts(568, 2, false), PerDeviceConstant::iPhone4_Constant, 1},
        {"568 phone", VLScreen::facts(568, 2, false), PerDeviceConstant::iPhone5_Constant, 7},
        {"812 phone", VLScreen::facts(812, 3, false), PerDeviceConstant::iPhoneX_Series_Constant,
         7},
        {"896 phone", VLScreen::facts(896, 3, false), PerDeviceConstant::iPhoneX_Series_Constant,
         1},
        {"tablet", VLScreen::facts(1180, 2, true), PerDeviceConstant::iPad_Constant, 7},
        {"tablet", VLScreen::facts(1180, 2, true), PerDeviceConstant::iPhone5_Constant, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        auto view = make<View>();
        auto constraint = view->heightAnchor().constraint(1);
        setPerDeviceConstant(*constraint, c.property, 7, c.screen);
        EXPECT_EQ(constraint->constant(), c.expected);
    }
}

// Follows the left-corner mask while it is switched on, resized and switched off, then fires the
// button. Switching on shows at once, while switching off is checked after a requested layout.
TEST(SharedViews, SwipeButtonRoundsItsLeftCornersWhileAsked) {
    sys::TestMainLoop loop;
    PangoTextEngine::install();
    int taps = 0;
    // The handler captures taps by reference, so the counter is declared before the button and
    // outlives it.
    auto button =
        make<RoundedSwipeButton>("Delete", colorWithHex("#f93c31"), EdgeInsets{0, 32, 0, 16},
                                 [&taps](sys::sdk::swipecells::SwipeButton&) {
                                     ++taps;
                                     return true;
                                 });
    button->setFrame({{0, 0}, {100, 72}});
    button->layoutIfNeeded();
    EXPECT_FALSE(button->layer()->mask());
    button->setShouldRoundLeftCorners(true);
    EXPECT_EQ(testing::roundedCorners(*button), minXMinYCorner | minXMaxYCorner);
    button->setFrame({{0, 0}, {120, 72}});
    button->layoutIfNeeded();
    // The mask has to follow the new width. A path still 100 wide would not reach (120,0) or
    // (120,72), and the right corners would then be reported as rounded too.
    EXPECT_EQ(testing::roundedCorners(*button), minXMinYCorner | minXMaxYCorner);
    testing::saveViewPicture(*button, "shared-swipe-button.png");
    button->setShouldRoundLeftCorners(false);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_FALSE(button->layer()->mask());
    EXPECT_TRUE(button->tap());
    // The handler ran exactly once, for the tap just made and not for any of the layouts or
    // pictures before it.
    EXPECT_EQ(taps, 1);
}

TEST(SharedViews, BlurViewStartsAtScaleOneAndTakesTunedValues) {
    auto blur = make<UIBlurVisualEffectView>();
    // The at() call throws if the key is absent, so "scale" must be present from construction. The
    // any_cast throws on any type but double, so values have to be stored as doubles, 12.0 and not
    // 12.
    EXPECT_EQ(std::any_cast<double>(blur->blurEffect.values.at("scale")), 1.0);
    blur->setBlurValue(12.0, "blurRadius");
    EXPECT_EQ(std::any_cast<double>(blur->blurEffect.values.at("blurRadius")), 12.0);
    EXPECT_EQ(blur->effect(), BlurEffectStyle::regular);
}

} // namespace
} // namespace velmora
