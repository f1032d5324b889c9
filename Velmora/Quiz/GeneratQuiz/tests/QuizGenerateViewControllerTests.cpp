// The generation screen on the virtual clock: the request is answered when a test says, and the
// report is timed against the screen's first appearance.
#include "Velmora/Quiz/GeneratQuiz/QuizGenerateViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// One call of the screen's eventHandler, timed from the creation of the harness.
struct Report {
    std::chrono::milliseconds at;
    bool withQuiz;
};

// The questions are default-made, since the screen looks only at whether the list is empty.
Quiz quizWithQuestions(std::size_t count) {
    Quiz quiz;
    quiz.set(Quiz::questions, std::vector<QuizQuestion>(count));
    return quiz;
}

// Puts the screen in a window on a test loop, which makes it appear, so by the end of the
// constructor the request has been captured and the minimum time is running. Nothing is answered
// until a test calls answer or the captured completion. The closures hold this, so a harness must
// stay where it was created.
struct GenerateHarness {
    GenerateHarness() {
        QuizServerCategory category;
        category.set(QuizServerCategory::id, "4");
        screen = sys::ui::make<QuizGenerateViewController>(
            category, [this](const std::string& id, QuizManager::QuizCompletion completion) {
                requested.push_back(id);
                pending = std::move(completion);
            });
        screen->eventHandler = [this](QuizGenerateViewController::Action action) {
            reports.push_back({elapsed(), action.quiz.has_value()});
        };
        window->setRootViewController(sys::ui::make<sys::ui::NavigationController>(screen));
        window->makeKeyAndVisible();
        loop.runUntilIdle();
    }

    // Virtual time, which moves only when a test advances the loop.
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(loop.now() - start);
    }
    // Takes a time since the start and turns it into a step: at 500 ms, advanceTo(2999ms) advances
    // by 2499 ms. Calls must therefore go forward in time.
    void advanceTo(std::chrono::milliseconds at) { loop.advance(at - elapsed()); }
    void answer(QuizManager::QuizResult result) {
        // A failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(pending);
        pending(std::move(result));
        // The screen posts the answer to the main loop, so it takes effect only once the loop has
        // run.
        loop.runUntilIdle();
    }

    // Declared first because start reads its clock, and so it also outlives the window and the
    // screen on destruction.
    sys::TestMainLoop loop;
    sys::MainLoop::TimePoint start = loop.now();
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    std::shared_ptr<QuizGenerateViewController> screen;
    std::vector<std::string> requested;
    // Holds the latest request's completion; a second request replaces it.
    QuizManager::QuizCompletion pending;
    std::vector<Report> reports;
};

// Covers both orders of the two events, and the two ways of ending without a quiz. An answer at
// 500 ms is held until 3000 ms, while one at 10 seconds is reported the moment it arrives.
TEST(QuizGenerateViewControllerTest, ReportsOnceAfterBothTheMinimumTimeAndTheAnswer) {
    struct Case {
        const char* name;
        std::chrono::milliseconds answerAt;
        QuizManager::QuizResult result;
        std::chrono::milliseconds reportAt;
        bool withQuiz;
    };
    const std::vector<Case> cases{
        {"quick answer", 500ms, quizWithQuestions(10), 3000ms, true},
        {"slow answer", 10'000ms, quizWithQuestions(10), 10'000ms, true},
        {"offline", 100ms, QuizManager::Errors::noInternet, 3000ms, false},
        {"question-less quiz", 500ms, quizWithQuestions(0), 3000ms, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        GenerateHarness harness;
        EXPECT_EQ(harness.requested, std::vector<std::string>{"4"});
        EXPECT_TRUE(harness.screen->animationView->isPlaying());
        harness.advanceTo(test.answerAt);
        harness.answer(test.result);
        // Only an early answer leaves a wait to check: one millisecond before the report is due,
        // at 2999 ms, nothing may have been sent. A slow answer is reported within the answer call
        // itself.
        if (test.reportAt > test.answerAt) {
            harness.advanceTo(test.reportAt - 1ms);
            EXPECT_TRUE(harness.reports.empty());
        }
        // Runs a second past the report, to 4000 or 11000 ms, so that a second report would be
        // caught by the count.
        harness.advanceTo(std::max(test.reportAt, test.answerAt) + 1000ms);
        ASSERT_EQ(harness.reports.size(), 1u);
        EXPECT_EQ(harness.reports[0].at, test.reportAt);
        EXPECT_EQ(harness.reports[0].withQuiz, test.withQuiz);
    }
}

TEST(QuizGenerateViewControllerTest, AnAppearanceDuringACycleJoinsIt) {
    GenerateHarness harness;
    // Hides the screen and shows it again by hand while the first cycle still waits for both its
    // timer and its answer.
    harness.screen->beginAppearanceTransition(false, false);
    harness.screen->endAppearanceTransition();
    harness.screen->beginAppearanceTransition(true, false);
    harness.screen->endAppearanceTransition();
    EXPECT_EQ(harness.requested.size(), 1u);
    harness.advanceTo(1000ms);
    harness.answer(quizWithQuestions(3));
    // Well past the minimum time, so the single report, due at 3000 ms, has been sent and the
    // cycle has ended.
    harness.advanceTo(5000ms);
    EXPECT_EQ(harness.reports.size(), 1u);
    // a later appearance starts a new cycle of its own
    harness.screen->beginAppearanceTransition(false, false);
    harness.screen->endAppearanceTransition();
    harness.screen->beginAppearanceTransition(true, false);
    harness.screen->endAppearanceTransition();
    EXPECT_EQ(harness.requested.size(), 2u);
}

TEST(QuizGenerateViewControllerTest, AScreenGoneBeforeTheReportSendsNone) {
    GenerateHarness harness;
    // Keeps the request's completion so that it can be called after the screen has gone, as a late
    // server answer would be.
    auto completion = harness.pending;
    bool reported = false;
    harness.screen->eventHandler = [&](QuizGenerateViewController::Action) { reported = true; };
    // The window and the harness both hold the screen, so both must let go before it can be
    // destroyed.
    harness.window->setRootViewController(nullptr);
    harness.screen.reset();
    // The answer comes at 1000 ms and the clock then passes 3000 ms, so both events fall after the
    // screen's end and neither may reach the handler.
    harness.advanceTo(1000ms);
    completion(quizWithQuestions(10));
    harness.advanceTo(4000ms);
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// The device is the process's: each case sets it and puts the phone back.
TEST(QuizGenerateViewControllerTest, AnIPadMovesTheTitleWithTheOrientationAPhoneKeepsItsOffset) {
    // The screen lays out a phone when first made: made first, it leaves the idiom set here.
    sys::ui::Screen::main().usePhoneLayout();
    auto& device = sys::ui::Device::current();
    // The phone comes last, which leaves its idiom in place for the tests that follow.
    for (const auto idiom :
         {sys::ui::UserInterfaceIdiom::pad, sys::ui::UserInterfaceIdiom::phone}) {
        device.setUserInterfaceIdiom(idiom);
        device.setOrientation(sys::ui::DeviceOrientation::portrait);
        // Created after the idiom and orientation are set, because the screen reads its first
        // offset when its view loads.
        GenerateHarness harness;
        EXPECT_EQ(harness.screen->currentLabelOffset(), -40);
        device.setOrientation(sys::ui::DeviceOrientation::landscapeLeft);
        // Calls the rotation hook directly; the new offset follows the device's orientation, not
        // the size passed in.
        harness.screen->viewWillTransitionToSize({844, 390});
        EXPECT_EQ(harness.screen->currentLabelOffset(),
                  idiom == sys::ui::UserInterfaceIdiom::pad ? -120 : -40);
        EXPECT_EQ(harness.screen->animationView->frame().size.width,
                  idiom == sys::ui::UserInterfaceIdiom::pad ? 120 : 80);
    }
    device.setOrientation(sys::ui::DeviceOrientation::portrait);
}

} // namespace
} // namespace velmora
