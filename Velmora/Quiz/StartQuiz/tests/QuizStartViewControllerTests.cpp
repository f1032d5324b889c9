/*
 * Drives the start screen in a window against a database in a temporary folder. The harness puts
 * one unsaved quiz on the screen, so whatever the database holds afterwards came from the tap or
 * from the test itself. The cases cover a successful start, a refused write and the phone layout.
 */
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/StartQuiz/QuizStartViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct StartHarness {
    StartHarness() {
        QuizQuestion question;
        // One question, two answers and one help are the record counts the first test expects
        // after the quiz is added.
        question.set(QuizQuestion::answers, {QuizAnswer(), QuizAnswer()});
        question.set(QuizQuestion::help, QuizHelp());
        quiz.set(Quiz::questions, {question});
        screen = sys::ui::make<QuizStartViewController>(quiz, realm);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // The tests read frames, so pending work and layout are finished here.
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }
    bool tapStart() {
        const bool tapped = sys::ui::testing::tap(*screen->startButton);
        loop.runUntilIdle();
        return tapped;
    }

    sys::TestMainLoop loop;
    // The database file lies in this folder, so the folder is declared first: it is created before
    // the realm opens and destroyed after it.
    sys::testing::TemporaryFolder folder{"velmora-quiz-start"};
    sys::objectdb::Database realm = RealmProvider::open(
        RealmProvider::configuration(folder.path() / RealmProvider::fileName), nullptr);
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    Quiz quiz;
    std::shared_ptr<QuizStartViewController> screen;
};

TEST(QuizStartViewControllerTest, StartStoresTheQuizWithItsRecordsAndReportsOnce) {
    StartHarness harness;
    EXPECT_TRUE(harness.realm.objects<Quiz>().empty());
    std::vector<std::string> started;
    harness.screen->eventHandler = [&](QuizStartViewController::Action action) {
        started.push_back(action.quiz.get(Quiz::id));
    };
    ASSERT_TRUE(harness.tapStart());
    // The second tap still reaches the button; started_ is what stops a second write and report.
    EXPECT_TRUE(harness.tapStart());
    EXPECT_EQ(started, std::vector<std::string>{harness.quiz.get(Quiz::id)});
    EXPECT_EQ(harness.realm.objects<Quiz>().size(), 1u);
    EXPECT_EQ(harness.realm.objects<QuizQuestion>().size(), 1u);
    EXPECT_EQ(harness.realm.objects<QuizAnswer>().size(), 2u);
    EXPECT_EQ(harness.realm.objects<QuizHelp>().size(), 1u);
}

TEST(QuizStartViewControllerTest, AFailedWriteIsNoStart) {
    StartHarness harness;
    int starts = 0;
    harness.screen->eventHandler = [&](QuizStartViewController::Action) { ++starts; };
    // another quiz already holds the id: the plain add refuses it
    harness.realm.write([&] {
        Quiz other;
        other.set(Quiz::id, harness.quiz.get(Quiz::id));
        harness.realm.add(other);
    });
    // Empties the log so that the one message counted below comes from this tap.
    sys::ui::clearConsoleMessages();
    ASSERT_TRUE(harness.tapStart());
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(harness.screen->hasStarted());
    EXPECT_EQ(sys::ui::consoleMessages().size(), 1u);
    // The one quiz left is the other one: the refused write added nothing.
    EXPECT_EQ(harness.realm.objects<Quiz>().size(), 1u);
}

TEST(QuizStartViewControllerTest, ThePhoneButtonSpansTheWidthAboveTheBottomMargin) {
    StartHarness harness;
    const auto frame = harness.screen->startButton->frame();
    EXPECT_EQ(frame.minX(), 25);
    EXPECT_EQ(frame.size.width, 390 - 50);
    EXPECT_EQ(frame.size.height, 56);
    // The margin is read from the view, as the layout does, so the check does not depend on the
    // window's insets.
    const double margin = harness.screen->view()->safeAreaInsets().bottom +
                          harness.screen->view()->layoutMargins().bottom;
    EXPECT_EQ(frame.maxY(), 844 - margin - 24);
    EXPECT_EQ(harness.screen->timeView->frame().maxY(), frame.minY() - 72);
}

} // namespace
} // namespace velmora
