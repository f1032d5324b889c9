/*
 * Drives the buttons, gradient view, toggle and checkbox through a window and reads back their
 * layers, alphas, images and callbacks. All but the gradient value test share a fixture whose
 * window takes the simulated touches and whose main loop runs queued work only when told to. A
 * press restyles a button through that queue, while setters called from code show their effect at
 * once, so the places where the loop is run matter. The interface style belongs to the main
 * screen, which outlives a test, so the fixture puts it back to light afterwards.
 */
#include "libs/ui/FrittleElements/Button.hpp"
#include "libs/ui/FrittleElements/Checkbox.hpp"
#include "libs/ui/FrittleElements/GradientView.hpp"
#include "libs/ui/FrittleElements/ImageButton.hpp"
#include "libs/ui/FrittleElements/TextButton.hpp"
#include "libs/ui/FrittleElements/ToggleButton.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace frittleelements {
namespace {

using sys::ui::Color;
using sys::ui::make;

// Pure channels in sRGB, so a swapped order or a wrong appearance shows up as an exact mismatch.
const Color red = Color::sRGB(1, 0, 0, 1);
const Color blue = Color::sRGB(0, 0, 1, 1);

// The two appearances differ in colour order, points, locations and type, so each of these tells
// which one was applied. The first lists locations and the dark one has an empty list, which
// reaches the layer as no locations at all.
Gradient lightDark() {
    return Gradient(
        GradientAppearance({red, blue},
                           GradientAppearance::Point{GradientAppearance::Point::Kind::left},
                           GradientAppearance::Point{GradientAppearance::Point::Kind::right},
                           {0, 1}, GradientType::radial),
        GradientAppearance({blue, red}, sys::ui::Point{0, 0}, sys::ui::Point{1, 1}, {},
                           GradientType::conic));
}

class StyledTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {400, 400}});
        window->makeKeyAndVisible();
    }
    // The screen's style and the application's window list are shared, so a dark style or an old
    // key window left here would leak into the next test.
    void TearDown() override {
        sys::ui::Screen::main().setUserInterfaceStyle(sys::ui::UserInterfaceStyle::light);
        sys::ui::Application::shared().removeAllWindows();
    }
    // Declared before the window so that it is destroyed after it: members go in reverse order.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window;
};

TEST(GradientTests, ValuesReverseAndPickTheirAppearance) {
    const Gradient gradient = lightDark();
    // `left` stands for the unit point (0, 0.5), the middle of the left edge. Reversing the
    // direction swaps start and end in both appearances, so the dark end becomes its old start,
    // (0, 0).
    EXPECT_EQ(gradient.anyAppearance.startPoint, (sys::ui::Point{0, 0.5}));
    EXPECT_EQ(gradient.reversedDirection().anyAppearance.startPoint, (sys::ui::Point{1, 0.5}));
    EXPECT_EQ(gradient.reversedDirection().darkAppearance->endPoint, (sys::ui::Point{0, 0}));
    EXPECT_EQ(gradient.reversedColors().darkAppearance->colors, (std::vector<Color>{red, blue}));
    sys::ui::TraitCollection traits;
    EXPECT_EQ(gradient.appearance(traits), gradient.anyAppearance) << "unspecified counts as light";
    traits.userInterfaceStyle = sys::ui::UserInterfaceStyle::dark;
    EXPECT_EQ(gradient.appearance(traits), *gradient.darkAppearance);
    // The traits are still dark here: a default gradient answers even those with a default
    // appearance.
    EXPECT_EQ(Gradient().appearance(traits), GradientAppearance());
    EXPECT_EQ(gradientType(2), GradientType::conic);
    EXPECT_EQ(gradientType(3), std::nullopt);
}

TEST_F(StyledTests, GradientViewFollowsTheStyleAndLeavesEqualGradientsAlone) {
    auto view = make<GradientView>();
    window->addSubview(view);
    auto layer = view->gradientLayer();
    view->setGradient(lightDark());
    EXPECT_EQ(layer->type(), sys::ui::GradientLayerType::radial);
    EXPECT_EQ(layer->locations(), (std::vector<double>{0, 1}));

    // White is in neither appearance, so it survives only if the second, equal gradient is
    // skipped; applying it again would bring back red and blue.
    layer->setColors(std::vector<Color>{Color::white()}); // marks the layer
    view->setGradient(lightDark());
    EXPECT_EQ(layer->colors(), (std::vector<Color>{Color::white()}))
        << "an equal gradient is not applied";

    // No gradient is set at this point. The style change alone makes the view apply the dark
    // appearance, which replaces the white marker and also removes the locations, since the dark
    // list is empty.
    sys::ui::Screen::main().setUserInterfaceStyle(sys::ui::UserInterfaceStyle::dark);
    EXPECT_EQ(layer->colors(), (std::vector<Color>{blue, red}));
    EXPECT_EQ(layer->locations(), std::nullopt);
    EXPECT_EQ(layer->type(), sys::ui::GradientLayerType::conic);

    // The type stays conic after clearing, so only the colours tell whether a gradient is showing.
    view->setGradient(std::nullopt);
    EXPECT_EQ(layer->colors(), std::nullopt);
    EXPECT_EQ(layer->type(), sys::ui::GradientLayerType::conic) << "only the colours are cleared";
}

TEST_F(StyledTests, ButtonLooksFollowTheExactState) {
    auto button = make<Button>(sys::ui::Rect{{0, 0}, {100, 40}});
    window->addSubview(button);
    EXPECT_EQ(button->View::backgroundColor(), Color::white());
    EXPECT_EQ(button->overlayView()->alpha(), 0);
    EXPECT_EQ(button->gradientLayer()->colors(), std::nullopt);

    // A press restyles on the next main-queue turn.
    loop.runUntilIdle();
    // The loop was drained first so that work queued during set-up can't pass for the press's. The
    // overlay stays at 0 right after the touch and reaches 0.07 only once the queued restyle has
    // run.
    auto touch = window->touchDown({50, 20});
    EXPECT_EQ(button->overlayView()->alpha(), 0);
    loop.runUntilIdle();
    EXPECT_EQ(button->overlayView()->alpha(), 0.07);
    window->touchUp(touch);
    loop.runUntilIdle();
    EXPECT_EQ(button->overlayView()->alpha(), 0);

    // Enabled and selected are set from code here and restyle at once, with no turn of the loop in
    // between.
    button->setEnabled(false);
    EXPECT_EQ(button->backgroundView()->alpha(), 0.4);
    EXPECT_EQ(button->button()->alpha(), 0.4);
    button->setEnabled(true);
    button->setSelected(true);
    // The selected overlay has full alpha but a clear colour, so its alpha alone does not mean
    // that anything is tinted.
    EXPECT_EQ(button->overlayView()->alpha(), 1);
    EXPECT_EQ(button->overlayView()->backgroundColor(), Color::clear());
    button->setSelected(false);

    // A gradient for normal dresses highlighted and disabled too; clearing normal clears only it.
    button->setGradient(lightDark(), sys::ui::normalState);
    button->setHighlighted(true);
    EXPECT_EQ(button->gradientLayer()->colors(), (std::vector<Color>{red, blue}));
    button->setHighlighted(false);
    button->setGradient(std::nullopt, sys::ui::normalState);
    EXPECT_EQ(button->gradientLayer()->colors(), std::nullopt);
    // The disabled state kept the gradient it was given through normal, so it still shows one
    // after normal was cleared, and that gradient follows the style change too.
    button->setEnabled(false);
    EXPECT_EQ(button->gradientLayer()->colors(), (std::vector<Color>{red, blue}));
    sys::ui::Screen::main().setUserInterfaceStyle(sys::ui::UserInterfaceStyle::dark);
    EXPECT_EQ(button->gradientLayer()->colors(), (std::vector<Color>{blue, red}));

    int taps = 0;
    // The earlier press came before this action was set, so exactly one tap is counted.
    button->setAction(sys::ui::touchUpInside, [&](sys::ui::Button&) { ++taps; });
    button->setEnabled(true);
    window->tap({50, 20});
    EXPECT_EQ(taps, 1);
}

TEST_F(StyledTests, MinimumHitAreaGrowsTheTouchArea) {
    auto small = make<UIButtonWithMinimumHitArea>(sys::ui::Rect{{0, 0}, {20, 20}});
    // 20 against a minimum of 44 leaves 12 extra on each side: x = -11 is within the edge at -12,
    // and -13 is beyond it.
    EXPECT_TRUE(small->pointInside({-11, 10}, nullptr));
    EXPECT_FALSE(small->pointInside({-13, 10}, nullptr));
    auto wide = make<UIButtonWithMinimumHitArea>(sys::ui::Rect{{0, 0}, {60, 30}});
    // Only the height falls short here: 30 gains 14, so y starts at -7, which takes in -6 but not
    // -8. The width of 60 gains nothing, so x = -1 misses.
    EXPECT_TRUE(wide->pointInside({1, -6}, nullptr));
    EXPECT_FALSE(wide->pointInside({-1, 10}, nullptr));
    EXPECT_FALSE(wide->pointInside({1, -8}, nullptr));

    auto kit = make<Button>(sys::ui::Size{60, 60});
    kit->setFrame(sys::ui::Rect{{100, 100}, {20, 20}});
    window->addSubview(kit);
    // The point lies 5 to the left of the kit button's frame. Hit testing goes down from the outer
    // view, so both the kit button and its inner button have to accept the point for the inner one
    // to be found.
    EXPECT_EQ(window->hitTest({95, 110}, nullptr), kit->button());
}

TEST_F(StyledTests, ImageAndTextButtonsFadeByState) {
    auto button = make<ImageButton>();
    auto image = std::make_shared<sys::ui::Image>(sys::ui::Size{10, 10}, 1);
    button->setImage(image);
    // The setter without a state stores the image for normal, which the base getter reads back;
    // setting null later clears the same entry.
    EXPECT_EQ(button->Button::image(sys::ui::normalState), image);
    button->setHighlighted(true);
    EXPECT_EQ(button->imageView()->alpha(), 0.6);
    button->setImageOpacity(0.2, sys::ui::highlightedState);
    EXPECT_EQ(button->imageView()->alpha(), 0.2);
    // Opacities are looked up by the exact state. Highlighted and selected together match neither
    // the 0.2 just stored for highlighted nor another entry, so the image is drawn at 1.
    button->setSelected(true);
    button->setHighlighted(true);
    button->updateAppearance();
    EXPECT_EQ(button->imageView()->alpha(), 1.0) << "highlighted and selected has no entry";
    button->setSelected(false);
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_EQ(button->imageView()->alpha(), 0.4);
    button->setImage(nullptr);
    EXPECT_EQ(button->Button::image(sys::ui::normalState), nullptr);

    auto text = make<TextButton>();
    text->setAttributedTitle(sys::ui::AttributedString("Go"));
    EXPECT_EQ(text->titleLabel()->text(), "Go");
    text->setHighlighted(true);
    EXPECT_EQ(text->titleLabel()->alpha(), 0.6);
}

TEST_F(StyledTests, ToggleFlipsOnTapAndLaysOutItsImages) {
    auto toggle = make<ToggleButton>(sys::ui::Rect{{0, 0}, {100, 40}});
    window->addSubview(toggle);
    toggle->layoutIfNeeded();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->button()->layer()->borderWidth(), 2.0);
    EXPECT_EQ(toggle->button()->layer()->cornerRadius(), 10.0);
    EXPECT_EQ(toggle->button()->button()->titleEdgeInsets(), (sys::ui::EdgeInsets{0, 8, 0, 8}));
    // The right image ends 13 from the edge: 100 - 13 - 26 = 61, and (40 - 26) / 2 = 7 centres it.
    // The view keeps this frame with no image set, while the title insets count only the spacing
    // of 8.
    EXPECT_EQ(toggle->rightImageView()->frame(), (sys::ui::Rect{{61, 7}, {26, 26}}));

    auto image = std::make_shared<sys::ui::Image>(sys::ui::Size{26, 26}, 1);
    toggle->setLeftImage(image, ToggleButton::State::normal);
    // The null stored for `on` means no image in that state; after the tap the view shows none and
    // does not fall back to the normal one.
    toggle->setLeftImage(nullptr, ToggleButton::State::on);
    toggle->layoutIfNeeded();
    // Margin 13 + image 26 + spacing 8 = 47. Without an image the inset is the spacing alone.
    EXPECT_EQ(toggle->button()->button()->titleEdgeInsets().left, 47.0);

    std::vector<bool> reported;
    toggle->didToggleOnStatus = [&](bool on) { reported.push_back(on); };
    window->tap({50, 20});
    toggle->layoutIfNeeded();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->leftImageView()->image(), nullptr);
    EXPECT_EQ(toggle->button()->button()->titleEdgeInsets().left, 8.0);
    window->tap({50, 20});
    // Only taps report: the two taps log true and then false, and this call changes the state
    // without adding an entry.
    toggle->setOn(true);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // A right-aligned mutable paragraph style right-aligns the content; justified leaves it.
    sys::ui::TextAttributes right;
    right.paragraphStyle = sys::ui::ParagraphStyle{sys::ui::TextAlignment::right};
    right.paragraphStyle->isMutable = true;
    // The toggle is on by now, so a title stored for `on` is applied at once; one stored for
    // `normal` would not show yet.
    toggle->setAttributedTitle(sys::ui::AttributedString("On", right), ToggleButton::State::on);
    EXPECT_EQ(toggle->button()->button()->contentHorizontalAlignment(),
              sys::ui::ContentHorizontalAlignment::right);
    right.paragraphStyle->alignment = sys::ui::TextAlignment::justified;
    toggle->setAttributedTitle(sys::ui::AttributedString("On", right), ToggleButton::State::on);
    EXPECT_EQ(toggle->button()->button()->contentHorizontalAlignment(),
              sys::ui::ContentHorizontalAlignment::right);
}

TEST_F(StyledTests, CheckboxTapCanBeVetoedAndReportsInOrder) {
    auto box = make<Checkbox>(sys::ui::Rect{{100, 100}, {24, 24}});
    window->addSubview(box);
    auto checked = std::make_shared<sys::ui::Image>(sys::ui::Size{24, 24}, 1);
    auto disabledChecked = std::make_shared<sys::ui::Image>(sys::ui::Size{24, 24}, 1);
    box->setEnabledAndCheckedImg(checked);
    box->setDisabledAndCheckedImg(disabledChecked);
    std::vector<std::string> log;
    bool allow = true;
    // This callback gets the proposed value and can refuse it, while the other two get the value
    // before the change. Checking an unchecked box therefore logs 1, then 0 and 0.
    box->valueShouldChange = [&](Checkbox&, bool proposed) {
        log.push_back("should " + std::to_string(proposed));
        return allow;
    };
    box->valueWillChange = [&](Checkbox&, bool before) {
        log.push_back("will " + std::to_string(before));
    };
    box->valueDidChange = [&](Checkbox&, bool previous) {
        log.push_back("did " + std::to_string(previous));
    };

    window->touchDown({110, 110}); // flips on touch-down
    EXPECT_EQ(log, (std::vector<std::string>{"should 1", "will 0", "did 0"}));
    EXPECT_EQ(box->checkboxImage()->image(), checked);

    log.clear();
    allow = false;
    // The refusal ends the change before the other two callbacks, so one entry is logged and the
    // box stays checked.
    window->tap({110, 110});
    EXPECT_EQ(log, (std::vector<std::string>{"should 0"}));
    EXPECT_TRUE(box->isChecked());

    log.clear();
    // Setting the value from code asks nobody and skips the "will" step, yet it reports "did" even
    // when the value stays the same.
    box->setChecked(true);
    EXPECT_EQ(log, (std::vector<std::string>{"did 1"}));

    // Positive insets reach outwards here: the 24-wide box accepts x from -10 up to, but not
    // including, 34.
    box->hitTestInsets = sys::ui::EdgeInsets{10, 10, 10, 10};
    EXPECT_TRUE(box->pointInside({-10, -10}, nullptr));
    EXPECT_TRUE(box->pointInside({33.9, 33.9}, nullptr));
    EXPECT_FALSE(box->pointInside({34, 10}, nullptr));
    box->setEnabled(false);
    EXPECT_EQ(box->checkboxImage()->image(), disabledChecked);
    // A point well inside the bounds is refused while the box is disabled, and again below while
    // it is hidden.
    EXPECT_FALSE(box->pointInside({10, 10}, nullptr));
    box->setEnabled(true);
    box->setHidden(true);
    EXPECT_FALSE(box->pointInside({10, 10}, nullptr));
}

} // namespace
} // namespace frittleelements
