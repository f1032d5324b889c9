/*
 * Checks the reader first, with JSON texts held in the code, then the view on a test main loop
 * whose clock moves when a test advances it. The view tests share a fixture that starts with the
 * 2-second `moving` animation and collects what completions are told, so a test can compare the
 * whole sequence of reports. Expected times follow from that duration of 2 seconds. The last test
 * goes through real files in a temporary folder, to cover loading by name and the console log.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/animation/AnimationView.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/ConsoleLog.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sys::sdk::animation {
namespace {

using namespace std::chrono_literals;

// A 2-second animation: a square that moves right by 100 points and fades out.
const std::string moving = R"({"format": "velmora-animation", "version": 1, "size": [200, 100],
  "duration": 2, "background": "#102030",
  "shapes": [{"kind": "rect", "color": "#00DE96", "cornerRadius": 4, "keyframes": [
    {"time": 0, "frame": [0, 0, 10, 10]},
    {"time": 2, "frame": [100, 0, 10, 10], "alpha": 0}]}]})";

// Wraps one shape's JSON, or several separated by commas, in an otherwise valid animation of 1
// second, so that a refusal can be put down to the shape.
std::string withShape(const std::string& shape) {
    return R"({"format": "velmora-animation", "version": 1, "size": [10, 10], "duration": 1,
      "shapes": [)" +
           shape + "]}";
}

TEST(Animation, ReadsShapesAndMovesThemLinearlyBetweenKeyframes) {
    const Animation animation = Animation::read(moving);
    EXPECT_EQ(animation.size(), (sys::ui::Size{200, 100}));
    EXPECT_EQ(animation.duration(), 2);
    ASSERT_TRUE(animation.background());
    // The times -1 and 5 lie outside the animation and hold its ends. At 0.5, a quarter of the
    // way, x is 25 and alpha 0.75, since the first keyframe gives no alpha and so starts at 1.
    const struct {
        double time;
        double x;
        double alpha;
    } cases[] = {{-1, 0, 1}, {0, 0, 1}, {0.5, 25, 0.75}, {1, 50, 0.5}, {2, 100, 0}, {5, 100, 0}};
    for (const auto& c : cases) {
        const auto shapes = animation.shapesAt(c.time);
        // Asserted rather than expected, because the lines below index the first shape.
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_DOUBLE_EQ(shapes[0].frame.origin.x, c.x) << c.time;
        EXPECT_DOUBLE_EQ(shapes[0].color.rgba().alpha, c.alpha) << c.time;
        EXPECT_EQ(shapes[0].kind, ShapeKind::rectangle);
        EXPECT_EQ(shapes[0].cornerRadius, 4);
    }
}

// Each text breaks one rule, and the message must contain the place listed beside it. A keyframe
// at 2 is refused because `withShape` makes the duration 1, and 0.2 after 0.5 because time would
// go back.
TEST(Animation, RefusesWhatIsNoAnimationNamingThePlace) {
    const std::string keyframe = R"({"time": 0, "frame": [0, 0, 1, 1]})";
    const std::string rect = R"({"kind": "rect", "color": "#ffffff", "keyframes": [)";
    const struct {
        std::string text;
        const char* place;
    } cases[] = {
        {"", "animation"},
        {"[1, 2]", "animation"},
        {"{\"format\": \"other\"}", "format"},
        {R"({"format": "velmora-animation", "version": 2})", "version"},
        {R"({"format": "velmora-animation", "version": 1, "size": [0, 10], "duration": 1,
            "shapes": []})",
         "size[0]"},
        {R"({"format": "velmora-animation", "version": 1, "size": [10, 10], "duration": 0,
            "shapes": []})",
         "duration"},
        {R"({"format": "velmora-animation", "version": 1, "size": [10, 10], "duration": 1})",
         "missing \"shapes\""},
        {withShape(R"({"kind": "star", "color": "#ffffff", "keyframes": [)" + keyframe + "]}"),
         "shapes[0].kind"},
        {withShape(R"({"kind": "rect", "color": "#fffffz", "keyframes": [)" + keyframe + "]}"),
         "shapes[0].color"},
        {withShape(rect + "]}"), "shapes[0].keyframes"},
        {withShape(rect + R"({"time": 0.5, "frame": [0, 0, 1, 1]},
                             {"time": 0.2, "frame": [0, 0, 1, 1]}]})"),
         "shapes[0].keyframes[1].time"},
        {withShape(rect + R"({"time": 2, "frame": [0, 0, 1, 1]}]})"),
         "shapes[0].keyframes[0].time"},
        {withShape(rect + R"({"time": 0, "frame": [0, 0, -1, 1]}]})"),
         "shapes[0].keyframes[0].frame[2]"},
        {withShape(rect + R"({"time": 0, "frame": [0, 0, 1]}]})"), "shapes[0].keyframes[0].frame"},
        {withShape(rect + R"({"time": 0, "frame": [0, 0, 1, 1], "alpha": 2}]})"),
         "shapes[0].keyframes[0].alpha"},
        {std::string(Animation::maximumTextSize + 1, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        try {
            (void)Animation::read(c.text);
            ADD_FAILURE() << "read: " << c.text.substr(0, 200);
        } catch (const AnimationReadError& error) {
            // A substring is enough, so the rest of the message's wording can change without
            // failing the test.
            EXPECT_NE(std::string(error.what()).find(c.place), std::string::npos)
                << error.what() << " for " << c.text.substr(0, 200);
        }
    }
    // Starts with one valid shape and inserts `maximumShapes` more, which makes 65 against a limit
    // of 64. The first "[{" is the opening of the shapes array, as the size array before it starts
    // with a number; each copy goes in just after the bracket, with its own comma.
    std::string tooMany = withShape(rect + keyframe + "]}");
    for (std::size_t i = 0; i < Animation::maximumShapes; ++i) {
        tooMany.insert(tooMany.find("[{") + 1, rect + keyframe + "]},");
    }
    EXPECT_THROW((void)Animation::read(tooMany), AnimationReadError);
}

// Members are destroyed in reverse order, so the view goes before the loop its timer runs on.
// `completions` goes before the view, which works because the view's destructor calls no
// completion.
class AnimationViewTest : public ::testing::Test {
protected:
    sys::TestMainLoop loop;
    std::shared_ptr<AnimationView> view = [] {
        auto made = sys::ui::make<AnimationView>();
        made->setAnimation(Animation::read(moving));
        return made;
    }();
    std::vector<bool> completions;
    // The callback holds a plain `this`, so it must not be called after the fixture is gone.
    AnimationView::Completion record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(AnimationViewTest, PlaysOnTheMainLoopClockAndReportsTheEndOnce) {
    view->play(record());
    loop.advance(500ms);
    EXPECT_DOUBLE_EQ(view->currentTime(), 0.5);
    // Brings the clock to 1999 ms, one short of the end, to pin down the exact moment at which the
    // play finishes.
    loop.advance(1499ms);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_TRUE(completions.empty());
    loop.advance(1ms);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->currentTime(), 2) << "holds the last frame";
    // Well past the end, a second report would show up as another entry.
    loop.advance(10s);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

// Three runs take 6 seconds, so at 5 the view is 1 second into the last. The endless play has no
// end timer: after 61 seconds, 30 full runs have passed and 1 second remains, and just `stop` ends
// it, with false.
TEST_F(AnimationViewTest, RunsThroughThePlayCountOrEndlessly) {
    view->setPlayCount(3);
    view->play(record());
    loop.advance(5s);
    EXPECT_DOUBLE_EQ(view->currentTime(), 1) << "halfway through the third run";
    EXPECT_TRUE(completions.empty());
    loop.advance(1s);
    EXPECT_EQ(completions, std::vector<bool>{true});

    completions.clear();
    view->setPlayCount(std::nullopt);
    view->play(record());
    loop.advance(61s);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_DOUBLE_EQ(view->currentTime(), 1);
    view->stop();
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(view->currentTime(), 0);
}

// With 2 seconds to a play, the completions come at 2, 4 and 6 seconds, so at 7 there have been
// three and a fourth play is running.
TEST_F(AnimationViewTest, ACompletionThatPlaysAgainLoopsUntilTheViewIsGone) {
    int plays = 0;
    // The view stores the completion, so a shared pointer captured in it would form a cycle and
    // `view.reset()` would not destroy the view.
    std::weak_ptr<AnimationView> weakView = view;
    std::function<void(bool)> again = [&](bool) {
        ++plays;
        if (auto strong = weakView.lock()) {
            strong->play(again);
        }
    };
    view->play(again);
    loop.advance(7s);
    EXPECT_EQ(plays, 3);
    EXPECT_TRUE(view->isPlaying());
    view.reset();
    loop.advance(10s);
    EXPECT_EQ(plays, 3) << "no report once the view is gone";
}

// Covers three ways to be told false: a play replaced by another, an animation taken away during a
// play, and a play with nothing to show, which reports before `play` returns.
TEST_F(AnimationViewTest, ReplacingOrMissingAnimationsReportNotFinished) {
    view->play(record());
    view->play(record());
    EXPECT_EQ(completions, std::vector<bool>{false}) << "a new play ends the one before";
    view->setAnimation(std::nullopt);
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
    view->play(record());
    EXPECT_EQ(completions, (std::vector<bool>{false, false, false}));
}

// The good file is loaded first so that the missing one also shows that the earlier animation is
// dropped. "bad.json" has the right format name but lacks the other required members.
TEST_F(AnimationViewTest, LoadsNamedAnimationsAndLogsBadFiles) {
    const sys::testing::TemporaryFolder temporary("animation-test");
    const auto& folder = temporary.path();
    std::ofstream(folder / "good.json") << moving;
    std::ofstream(folder / "bad.json") << R"({"format": "velmora-animation"})";
    const sys::Bundle bundle = sys::Bundle::at(folder, std::nullopt);

    view->setAnimationNamed("good", bundle);
    EXPECT_TRUE(view->animation());
    view->setAnimationNamed("missing", bundle);
    EXPECT_FALSE(view->animation());
    // Cleared just before the bad file, so the count of one below covers that load alone.
    sys::ui::clearConsoleMessages();
    view->setAnimationNamed("bad", bundle);
    EXPECT_FALSE(view->animation());
    const auto messages = sys::ui::consoleMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"bad\" not loaded"), std::string::npos) << messages[0];
}

} // namespace
} // namespace sys::sdk::animation
