/*
 * Drives gesture recognisers with touches sent through a window and checks the states they report.
 * The fixture's view fills the window from its origin, so positions are the same in both, and a
 * helper attaches a recogniser whose action logs each state into a list of the test's own. Long
 * presses and double taps depend on time, which a test moves by advancing the loop. Later tests
 * add delegates, buttons or a second recogniser to see which of them gets the touch.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/LongPressGestureRecognizer.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/PinchGestureRecognizer.hpp"
#include "system/ui/RotationGestureRecognizer.hpp"
#include "system/ui/SwipeGestureRecognizer.hpp"
#include "system/ui/TapGestureRecognizer.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace sys::ui {
namespace {

using namespace std::chrono_literals;
using State = GestureRecognizerState;

class GestureTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<Window>(Rect{{0, 0}, {400, 400}});
        window->makeKeyAndVisible();
        area = make<View>(Rect{{0, 0}, {400, 400}});
        window->addSubview(area);
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    // The action holds the list by reference, so the list must outlive the recogniser's last
    // report. The view keeps the recogniser, so callers may ignore the returned pointer.
    template <class R>
    std::shared_ptr<R> add(std::vector<State>& states) {
        auto recognizer = make<R>([&states](GestureRecognizer& r) { states.push_back(r.state()); });
        area->addGestureRecognizer(recognizer);
        return recognizer;
    }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<View> area;
};

TEST_F(GestureTests, TapRecognisesOnLiftUnlessTheFingerWandered) {
    std::vector<State> states;
    auto tap = add<TapGestureRecognizer>(states);
    window->tap({100, 100});
    EXPECT_EQ(states, (std::vector<State>{State::ended}));
    EXPECT_EQ(tap->state(), State::possible) << "reset after the gesture";

    auto touch = window->touchDown({100, 100});
    // A move of 30 points is too far for a tap, so the list keeps just the entry from the first
    // one.
    window->touchMove(touch, {130, 100});
    window->touchUp(touch);
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GestureTests, SwipeRecognisesALongEnoughStrokeInItsDirectionOnLift) {
    using Direction = SwipeGestureRecognizer::Direction;
    struct Case {
        Direction direction;
        Point to;
        bool recognised;
    };
    // Every stroke starts at (200, 200), and the cases close in on the limits. Along the direction
    // 50 points are enough and 49 are not; to the side 20 points pass and 31 do not. The other
    // refusals run the opposite way.
    const std::vector<Case> cases{
        {Direction::left, {140, 210}, true},  {Direction::left, {151, 200}, false},
        {Direction::left, {260, 200}, false}, {Direction::left, {140, 231}, false},
        {Direction::right, {250, 200}, true}, {Direction::right, {140, 200}, false},
        {Direction::up, {200, 150}, true},    {Direction::down, {200, 150}, false},
        {Direction::down, {220, 260}, true},
    };
    for (const auto& [direction, to, recognised] : cases) {
        std::vector<State> states;
        auto swipe = add<SwipeGestureRecognizer>(states);
        swipe->setDirection(direction);
        auto touch = window->touchDown({200, 200});
        window->touchMove(touch, to);
        EXPECT_TRUE(states.empty()) << "nothing before the finger lifts";
        window->touchUp(touch);
        EXPECT_EQ(states, recognised ? std::vector<State>{State::ended} : std::vector<State>{})
            << static_cast<int>(direction) << " to " << to.x << "," << to.y;
        // The list ends with this pass of the loop, so the recogniser that refers to it must leave
        // the view now; otherwise it would also see the next case's touches.
        area->removeGestureRecognizer(swipe.get());
    }
}

TEST_F(GestureTests, DoubleTapNeedsTwoQuickTaps) {
    std::vector<State> states;
    auto tap = add<TapGestureRecognizer>(states);
    tap->setNumberOfTapsRequired(2);
    window->tap({100, 100});
    // Half a second is too long between taps. The late tap counts as the first of a new pair,
    // which the tap 100 ms after it completes.
    loop.advance(500ms);
    window->tap({100, 100});
    EXPECT_TRUE(states.empty());
    loop.advance(100ms);
    window->tap({100, 100});
    EXPECT_EQ(states, (std::vector<State>{State::ended}));
}

TEST_F(GestureTests, LongPressBeginsAfterItsDurationOnTheLoopClock) {
    std::vector<State> states;
    auto press = add<LongPressGestureRecognizer>(states);
    press->setMinimumPressDuration(1.0);
    auto touch = window->touchDown({50, 50});
    loop.advance(900ms);
    EXPECT_TRUE(states.empty());
    // Reaches the full second, and the press begins without a touch event to prompt it: the move
    // that follows already reports changed.
    loop.advance(100ms);
    window->touchMove(touch, {60, 50});
    window->touchUp(touch);
    EXPECT_EQ(states, (std::vector<State>{State::began, State::changed, State::ended}));

    states.clear();
    auto early = window->touchDown({50, 50});
    loop.advance(500ms);
    window->touchUp(early);
    // Runs past the moment the press would have begun, to show that lifting the finger called it
    // off.
    loop.advance(1s);
    EXPECT_TRUE(states.empty()) << "lifted before the duration";
}

TEST_F(GestureTests, LongPressCountsItsFingers) {
    std::vector<State> states;
    auto press = add<LongPressGestureRecognizer>(states);
    press->setNumberOfTouchesRequired(2);
    auto one = window->touchDown({50, 50});
    // Long enough for the default duration, as the second wait shows, so the single finger fails
    // by count and not by time.
    loop.advance(600ms);
    EXPECT_TRUE(states.empty());
    auto two = window->touchDown({80, 50});
    loop.advance(600ms);
    EXPECT_EQ(states, (std::vector<State>{State::began}));
    window->touchUp(one);
    window->touchUp(two);
}

TEST_F(GestureTests, PanReportsTranslationInTheReferenceView) {
    std::vector<State> states;
    auto pan = add<PanGestureRecognizer>(states);
    auto scaled = make<View>(Rect{{0, 0}, {100, 100}});
    // One point in this view covers two in the window, so a movement of -100 reads as -50. The
    // touch lands at y 300, outside this view, and so reaches area.
    scaled->setTransform(AffineTransform::scale(2, 2));
    window->addSubview(scaled);
    std::vector<Point> translations;
    pan->addAction(
        [&](GestureRecognizer&) { translations.push_back(pan->translation(area.get())); });

    auto touch = window->touchDown({200, 300});
    window->touchMove(touch, {205, 300});
    EXPECT_TRUE(states.empty()) << "within the 10-point hysteresis";
    window->touchMove(touch, {200, 260});
    window->touchMove(touch, {200, 200});
    EXPECT_EQ(pan->translation(scaled.get()), (Point{0, -50}));
    window->touchUp(touch);

    EXPECT_EQ(states, (std::vector<State>{State::began, State::changed, State::ended}));
    // Measured from the landing point, so the distance spent within the hysteresis is included:
    // 200 - 300 = -100.
    EXPECT_EQ(translations.back(), (Point{0, -100}));
}

TEST_F(GestureTests, PanBeginsOnlyWithinItsNumberOfFingers) {
    std::vector<State> states;
    auto pan = add<PanGestureRecognizer>(states);
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);

    auto one = window->touchDown({100, 100});
    auto two = window->touchDown({140, 100});
    // Both fingers go 60 points, well past the hysteresis, so it is their number that holds the
    // pan back.
    window->touchMove(one, {100, 160});
    window->touchMove(two, {140, 160});
    EXPECT_TRUE(states.empty()) << "two fingers are more than the maximum";
    window->touchUp(two);
    // This is 65 points from where the finger landed but 5 from y 160, where it was when the other
    // one lifted. The next move gives a translation of 200 - 160 = 40.
    window->touchMove(one, {100, 165});
    EXPECT_TRUE(states.empty()) << "the finger left is measured from where it is";
    window->touchMove(one, {100, 200});
    EXPECT_EQ(states, (std::vector<State>{State::began}));
    EXPECT_EQ(pan->translation(nullptr), (Point{0, 40}));

    auto late = window->touchDown({300, 300});
    window->touchMove(late, {350, 350});
    EXPECT_EQ(pan->translation(nullptr), (Point{0, 40})) << "a finger past the maximum is ignored";
    window->touchUp(late);
    window->touchUp(one);
    EXPECT_EQ(states.back(), State::ended);
}

TEST_F(GestureTests, PinchAndRotationMeasureTwoFingers) {
    std::vector<State> pinchStates;
    std::vector<State> rotationStates;
    auto pinch = add<PinchGestureRecognizer>(pinchStates);
    auto rotation = add<RotationGestureRecognizer>(rotationStates);
    struct Both : GestureRecognizerDelegate {
        bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
            return true;
        }
    } both;
    // The rotation recogniser has no delegate; agreement from one side is enough for both to run.
    pinch->setDelegate(&both);
    double lastScale = 0;
    double lastRotation = 0;
    pinch->addAction([&](GestureRecognizer&) { lastScale = pinch->scale(); });
    rotation->addAction([&](GestureRecognizer&) { lastRotation = rotation->rotation(); });

    auto a = window->touchDown({150, 200});
    auto b = window->touchDown({250, 200});
    window->touchMove(b, {200, 250}); // a quarter turn about a, distance 100·√2/2
    // From a to b is now 100 across and 50 down. The scale sets that distance against the first
    // 100, about 1.118, and the rotation is its angle from the level start, about 0.46 radians.
    // Lifting the fingers leaves both values as they are.
    window->touchMove(a, {100, 200});
    window->touchUp(a);
    window->touchUp(b);

    EXPECT_EQ(pinchStates.front(), State::began);
    EXPECT_EQ(pinchStates.back(), State::ended);
    EXPECT_EQ(rotationStates.front(), State::began);
    EXPECT_NEAR(lastScale, std::hypot(100, 50) / 100, 1e-9);
    EXPECT_NEAR(lastRotation, std::atan2(50, 100), 1e-9);
}

TEST_F(GestureTests, WithoutSimultaneityTheFirstToBeginWins) {
    std::vector<State> panStates;
    std::vector<State> pinchStates;
    add<PanGestureRecognizer>(panStates);
    add<PinchGestureRecognizer>(pinchStates);
    auto a = window->touchDown({100, 100});
    // The pan begins with one finger, before the second lands, so the pinch is shut out although
    // the fingers then move apart.
    window->touchMove(a, {100, 150});
    auto b = window->touchDown({200, 100});
    window->touchMove(b, {300, 100});
    window->touchUp(a);
    window->touchUp(b);
    EXPECT_EQ(panStates.front(), State::began);
    EXPECT_TRUE(pinchStates.empty());
}

TEST_F(GestureTests, ShouldBeginCanRefuse) {
    std::vector<State> states;
    auto tap = add<TapGestureRecognizer>(states);
    struct Refuse : GestureRecognizerDelegate {
        int asked = 0;
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
            ++asked;
            return false;
        }
    } refuse;
    tap->setDelegate(&refuse);
    window->tap({10, 10});
    // One tap asks the delegate once, and after the refusal the recogniser's action does not run.
    EXPECT_EQ(refuse.asked, 1);
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureTests, ControlsKeepTheirTapsFromTapRecognisersAbove) {
    std::vector<State> states;
    add<TapGestureRecognizer>(states);
    auto button = make<Button>(Rect{{10, 10}, {100, 40}});
    area->addSubview(button);
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, touchUpInside);

    // This point is inside the button, whose superview carries the recogniser: the control gets
    // the tap and the recogniser stays silent. The point (300, 300) is outside the button.
    window->tap({50, 30});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(states.empty());
    window->tap({300, 300});
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GestureTests, PanCancelsTheTouchesOfTheViewBelow) {
    std::vector<State> states;
    add<PanGestureRecognizer>(states);
    auto button = make<Button>(Rect{{10, 10}, {100, 100}});
    area->addSubview(button);
    // Collects the events as bits, so the comparison at the end proves both that the cancel came
    // and that touchUpInside did not.
    unsigned seen = 0;
    button->addAction([&](Control&) { seen |= touchCancel; }, touchCancel);
    button->addAction([&](Control&) { seen |= touchUpInside; }, touchUpInside);

    auto touch = window->touchDown({20, 20});
    EXPECT_TRUE(button->isHighlighted());
    // Moving 40 points begins the pan, yet (20, 60) is still inside the button. Without the
    // cancel, the lift there would count as touchUpInside.
    window->touchMove(touch, {20, 60});
    window->touchUp(touch);
    EXPECT_EQ(seen, unsigned(touchCancel));
    EXPECT_FALSE(button->isHighlighted());
}

} // namespace
} // namespace sys::ui
