/*
 * Checks controls, labels, stack views and animations without a window: events are sent by hand
 * and layout is forced with layoutIfNeeded. The expected sizes share one text measure, half the
 * font size for a character's width and 1.2 times the font size for a line's height, so a change
 * to it breaks numbers throughout. The animation tests make their own main loop, because delays
 * and completions run on its clock.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PropertyAnimator.hpp"
#include "system/ui/StackView.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

using namespace std::chrono_literals;

class Target : public Object {
public:
    std::vector<std::string> received;
    bool perform(std::string_view selector, Object*) override {
        received.emplace_back(selector);
        return true;
    }
};

TEST(ControlTests, TargetActionsFollowEventsAndRemoval) {
    auto control = make<Control>();
    auto target = make<Target>();
    control->addTarget(target, "tapped", touchUpInside);
    // One registration can carry several events. The removal below clears just the touchUpInside
    // bit and leaves valueChanged.
    control->addTarget(target, "changed", valueChanged | touchUpInside);
    control->sendActions(touchUpInside);
    EXPECT_EQ(target->received, (std::vector<std::string>{"tapped", "changed"}));

    control->removeTarget(target.get(), "changed", touchUpInside);
    EXPECT_EQ(control->eventsFor(target.get(), "changed"), unsigned(valueChanged));
    target->received.clear();
    control->sendActions(touchUpInside);
    EXPECT_EQ(target->received, (std::vector<std::string>{"tapped"}));

    // The test holds the only strong reference, so the reset must destroy the target. The send
    // after it has to pass over the dead entry; getting through it is the check.
    std::weak_ptr<Target> gone = target;
    target.reset();
    EXPECT_TRUE(gone.expired()) << "a control holds its targets weakly";
    control->sendActions(touchUpInside);
}

TEST(ControlTests, ButtonStatesFallBackToNormal) {
    auto button = make<Button>();
    button->setTitle("Go", normalState);
    button->setTitle("Going", highlightedState);
    button->setTitleColor(Color::black(), normalState);
    EXPECT_EQ(button->titleLabel()->text(), "Go");
    button->setHighlighted(true);
    EXPECT_EQ(button->titleLabel()->text(), "Going");
    button->setHighlighted(false);
    // The selected state was given no title or colour, so both come from normal. Highlighting is
    // cleared first, which leaves selected as the only state bit.
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Go");
    EXPECT_EQ(button->currentTitleColor(), Color::black());
    EXPECT_EQ(button->state(), unsigned(selectedState));
}

TEST(ControlTests, ButtonLaysOutImageAndTitleInItsContentRect) {
    auto button = make<Button>(Rect{{0, 0}, {200, 44}});
    button->setTitle("Hello", normalState); // 5 × 7.5 = 37.5 wide, 18 high at 15 points
    button->setImage(std::make_shared<Image>(Size{20, 20}, 1), normalState);
    button->setContentEdgeInsets(EdgeInsets{0, 10, 0, 10});
    // Insets of 10 + 10, the image's 20 and the title's 37.5 make 77.5; the height is the larger
    // of 20 and 18.
    EXPECT_EQ(button->intrinsicContentSize(), (Size{77.5, 20}));

    button->layoutIfNeeded();
    // The content rect is 180 wide and the pair takes 57.5. Half of the remaining 122.5 plus the
    // inset of 10 puts the image at 71.25, and the title 20 further on. Each is centred in the
    // height by itself: (44 - 20) / 2 and (44 - 18) / 2.
    EXPECT_EQ(button->imageView()->frame(), (Rect{{71.25, 12}, {20, 20}}));
    EXPECT_EQ(button->titleLabel()->frame(), (Rect{{91.25, 13}, {37.5, 18}}));

    button->setContentHorizontalAlignment(ContentHorizontalAlignment::leading);
    button->setTitleEdgeInsets(EdgeInsets{0, 8, 0, 0});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().origin.x, 10);
    // The title follows the image at 10 + 20, plus its own inset of 8.
    EXPECT_EQ(button->titleLabel()->frame().origin.x, 38);
}

TEST(ControlTests, SwitchFlipsOnTapOnly) {
    auto toggle = make<Switch>();
    int changes = 0;
    toggle->addAction([&](Control&) { ++changes; }, valueChanged);
    // Setting the value from code sends no event; the touch below does.
    toggle->setOn(true);
    EXPECT_EQ(changes, 0);
    toggle->sendActions(touchUpInside);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);
}

TEST(ControlTests, TextFieldAsksItsDelegateBeforeTyping) {
    auto field = make<TextField>();
    struct Digits : TextFieldDelegate {
        bool shouldChangeCharacters(TextField&, std::size_t, std::size_t,
                                    const std::string& text) override {
            // An empty text passes too, so the rule does not stand in the way of deletions.
            return text.find_first_not_of("0123456789") == std::string::npos;
        }
    } digits;
    field->setDelegate(&digits);
    int changed = 0;
    field->addAction([&](Control&) { ++changed; }, editingChanged);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->insertText("12"));
    EXPECT_FALSE(field->insertText("a"));
    // Replaces the first character of "12". The refused "a" sent no event, so the count of two
    // comes from the two accepted edits.
    EXPECT_TRUE(field->replaceCharacters(0, 1, "9"));
    EXPECT_EQ(field->text(), "92");
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(field->isEditing());
    field->resignFirstResponder();
    EXPECT_FALSE(field->isEditing());
}

TEST(LabelTests, MeasuresThroughTheTextMeasurer) {
    auto label = make<Label>();
    label->setFont(Font::systemFont(10)); // 5 wide a character, 12 high a line
    label->setText("one two three");
    EXPECT_EQ(label->intrinsicContentSize(), (Size{65, 12}));
    label->setNumberOfLines(0);
    // The whole text needs 65 points, so it breaks into "one two" and "three". The width returned
    // is that of the wider line, 35, not the 40 offered.
    EXPECT_EQ(label->sizeThatFits(Size{40, 1000}), (Size{35, 24}));
    label->setNumberOfLines(1);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.8);
    // A full fit would take 39 / 65 = 0.6 of the size, but the minimum scale stops at 0.8, which
    // is 8 points.
    label->setFrame(Rect{{0, 0}, {39, 12}});
    EXPECT_EQ(label->displayedFont().pointSize(), 8);

    // Several lines: the text wraps at its size while the wrapped lines fit, and shrinks only
    // when they do not.
    label->setNumberOfLines(0);
    label->setFrame(Rect{{0, 0}, {40, 24}});
    EXPECT_EQ(label->displayedFont().pointSize(), 10);
    // At 10 points the text wraps to two lines, 24 high, which the height of 12 cannot hold. At 8
    // points a character is 4 wide, and all 13 take exactly 52 on one line.
    label->setFrame(Rect{{0, 0}, {52, 12}});
    EXPECT_EQ(label->displayedFont().pointSize(), 8);
    // A text that needs more lines than the label has shrinks too.
    label->setNumberOfLines(2);
    label->setFrame(Rect{{0, 0}, {40, 24}});
    EXPECT_EQ(label->displayedFont().pointSize(), 10) << "two lines hold it";
    // At 10 points "one two" is 35 wide, so every word takes a line of its own. The check asks for
    // a smaller size, not for a particular one.
    label->setFrame(Rect{{0, 0}, {30, 24}});
    EXPECT_LT(label->displayedFont().pointSize(), 10) << "three lines it has not";
}

TEST(StackViewTests, ArrangesRowsAndColumnsToExactFrames) {
    auto a = make<Label>();
    a->setFont(Font::systemFont(10));
    a->setText("ab"); // 10 × 12
    auto b = make<Label>();
    b->setFont(Font::systemFont(20));
    b->setText("abcd"); // 40 × 24
    auto c = make<View>(Rect{{0, 0}, {30, 30}});
    auto stack = make<StackView>(std::vector<std::shared_ptr<View>>{a, b, c});
    stack->setSpacing(5);
    stack->setFrame(Rect{{0, 0}, {200, 50}});

    // fill: the view without an intrinsic size takes the rest.
    stack->layoutIfNeeded();
    // Texts of 10 and 40 and two gaps of 5 leave 200 - 60 = 140 for c, whose own frame width of 30
    // plays no part. The default alignment stretches all three to the height of 50.
    EXPECT_EQ(a->frame(), (Rect{{0, 0}, {10, 50}}));
    EXPECT_EQ(b->frame(), (Rect{{15, 0}, {40, 50}}));
    EXPECT_EQ(c->frame(), (Rect{{60, 0}, {140, 50}}));

    // fill equally, centred across.
    stack->setDistribution(StackDistribution::fillEqually);
    stack->setAlignment(StackAlignment::center);
    stack->layoutIfNeeded();
    // Each view gets (200 - 10) / 3 whatever its text needs. Across, a keeps its 12 points and
    // sits at (50 - 12) / 2 = 19.
    EXPECT_EQ(a->frame(), (Rect{{0, 19}, {190.0 / 3, 12}}));
    EXPECT_EQ(b->frame().origin.x, 190.0 / 3 + 5);

    // A hidden view takes no room; the lowest hugging priority grows.
    c->setHidden(true);
    // This is lower than b's priority, so a takes the slack. With c hidden one gap remains: 200 -
    // 5 - 40 = 155.
    a->setContentHuggingPriority(200, 0);
    stack->setDistribution(StackDistribution::fill);
    stack->setAlignment(StackAlignment::firstBaseline);
    stack->layoutIfNeeded();
    EXPECT_EQ(a->frame().size.width, 155);
    EXPECT_EQ(b->frame(), (Rect{{160, 0}, {40, 24}}));
    // Offsets count from each label's own top. The taller b sits at 0, and a is moved down until
    // the baselines meet.
    EXPECT_EQ(a->frame().origin.y + a->firstBaselineOffset(), b->firstBaselineOffset());

    auto column = make<StackView>(std::vector<std::shared_ptr<View>>{});
    column->setAxis(LayoutAxis::vertical);
    column->setSpacing(2);
    // Makes the margins count in the size: 4 + 5 + 4 = 13 wide and 4 + 12 + 2 + 12 + 4 = 34 high.
    column->setLayoutMarginsRelativeArrangement(true);
    column->setLayoutMargins(EdgeInsets{4, 4, 4, 4});
    auto d = make<Label>();
    d->setFont(Font::systemFont(10));
    d->setText("x");
    auto e = make<Label>();
    e->setFont(Font::systemFont(10));
    e->setText("y");
    column->addArrangedSubview(d);
    column->addArrangedSubview(e);
    EXPECT_EQ(column->intrinsicContentSize(), (Size{13, 34}));
}

TEST(AnimationTests, ChangesApplyAtOnceAndCompleteOnTheLoop) {
    sys::TestMainLoop loop;
    // The record is static and may hold animations from earlier tests, while the count of one
    // below needs it empty.
    Animation::clearRecorded();
    auto view = make<View>();
    bool finished = false;
    Animation::animate(
        0.3, 0.1, curveEaseOut, [&] { view->setAlpha(0); }, [&](bool done) { finished = done; });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_FALSE(finished);
    loop.runUntilIdle();
    EXPECT_TRUE(finished);
    ASSERT_EQ(Animation::recorded().size(), 1u);
    EXPECT_EQ(Animation::recorded()[0].duration, 0.3);
    EXPECT_EQ(Animation::recorded()[0].options, unsigned(curveEaseOut));
}

TEST(AnimationTests, PropertyAnimatorRunsItsStateMachineOnTheClock) {
    sys::TestMainLoop loop;
    auto view = make<View>();
    auto animator =
        make<PropertyAnimator>(1.0, AnimationCurve::easeInOut, [&] { view->setAlpha(0.5); });
    std::vector<AnimatingPosition> ends;
    animator->addCompletion([&](AnimatingPosition p) { ends.push_back(p); });

    // The delay already counts as active. The change is applied at 500 ms, and the animator is
    // halfway through its 1 s run at 1000 ms.
    animator->startAnimation(0.5);
    EXPECT_EQ(animator->state(), AnimatingState::active);
    loop.advance(400ms);
    EXPECT_EQ(view->alpha(), 1) << "still in its delay";
    loop.advance(100ms);
    EXPECT_EQ(view->alpha(), 0.5);
    loop.advance(500ms);
    EXPECT_NEAR(animator->fractionComplete(), 0.5, 1e-9);
    animator->pauseAnimation();
    // Far longer than the half second remaining, so an animator that kept running would have
    // completed.
    loop.advance(5s);
    EXPECT_TRUE(ends.empty());
    animator->setFractionComplete(0.75);
    animator->continueAnimation(0);
    loop.runUntilIdle();
    EXPECT_EQ(ends, (std::vector<AnimatingPosition>{AnimatingPosition::end}));
    EXPECT_EQ(animator->state(), AnimatingState::inactive);

    auto stopped = make<PropertyAnimator>(1.0, AnimationCurve::linear);
    bool ran = false;
    stopped->addCompletion([&](AnimatingPosition) { ran = true; });
    stopped->startAnimation();
    // Stopping with true goes straight to inactive and drops the completion, even though the 2 s
    // that follow exceed the whole duration.
    stopped->stopAnimation(true);
    loop.advance(2s);
    EXPECT_FALSE(ran);
    EXPECT_EQ(stopped->state(), AnimatingState::inactive);
}

} // namespace
} // namespace sys::ui
