// The quiz flow: which screen each report leads to, leaving with and without the quit alert, and
// the play time, which counts each stretch of play once.
#include "Velmora/Quiz/Alert/QuizAlertViewController.hpp"
#include "Velmora/Quiz/FailedCreateQuiz/FailedCreateQuizViewController.hpp"
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using testing::QuizDatabase;
using testing::QuizWindow;
using Coordinator = QuizCoordinatorViewController;

// Stand-ins for the generation and start screens: they keep what they would report.
struct GenerateScreen : ViewController {
    // Called by a test in place of real generation: a quiz means success, nullopt a failure.
    std::function<void(std::optional<Quiz>)> report;
};
struct StartScreen : ViewController {
    std::function<void(Quiz)> report;
};

struct Flow {
    void start(Coordinator::State initial) {
        Coordinator::Environment environment{
            [this] { return store.database; },
            [this](const QuizServerCategory& category,
                   std::function<void(std::optional<Quiz>)> report) {
                // Each request is noted, so a retry shows up as a second id.
                generated.push_back(category.get(QuizServerCategory::id));
                auto screen = make<GenerateScreen>();
                screen->report = std::move(report);
                return screen;
            },
            [](const Quiz&, std::function<void(Quiz)> report) {
                auto screen = make<StartScreen>();
                screen->report = std::move(report);
                return screen;
            },
            testing::offlineHelp(),
            [this] { return now; },
        };
        coordinator = make<Coordinator>(std::move(initial), std::move(environment));
        host.push(coordinator);
    }

    template <class Screen>
    std::shared_ptr<Screen> child() {
        // The cast gives null for another screen type, so child() doubles as a check of which
        // screen is up.
        return std::dynamic_pointer_cast<Screen>(coordinator->currentViewController);
    }
    // The environment's clock returns `now`, so moving it here passes time without any waiting.
    void pass(double seconds) { now = sys::Date{now.timeIntervalSinceReferenceDate + seconds}; }
    void post(const char* notification) {
        sys::NotificationCenter::defaultCenter().post(notification);
        host.settle();
    }
    void close() {
        ASSERT_TRUE(sys::ui::testing::tap(*coordinator->topView->closeButton));
        host.settle();
    }
    std::shared_ptr<QuizAlertViewController> alert() {
        return std::dynamic_pointer_cast<QuizAlertViewController>(
            host.navigation->presentedViewController());
    }
    // True as soon as the navigation has another controller on top, whether the coordinator was
    // popped or covered.
    bool left() const { return host.navigation->topViewController() != coordinator; }

    QuizWindow host;
    QuizDatabase store;
    sys::Date now{1000};
    std::vector<std::string> generated;
    std::shared_ptr<Coordinator> coordinator;
};

QuizServerCategory category(const std::string& id) {
    QuizServerCategory value;
    value.set(QuizServerCategory::id, id);
    return value;
}

TEST(QuizCoordinator, EachReportLeadsToTheNextScreen) {
    Flow flow;
    flow.start(Coordinator::Generate{category("12")});
    ASSERT_TRUE(flow.child<GenerateScreen>());
    // Before a quiz exists the total shown is 10; it becomes the real count later, here 2.
    EXPECT_EQ(flow.coordinator->topView->progressLabel->text(), "0 / 10");

    // No quiz: the failure screen, whose retry generates again for the same category.
    flow.child<GenerateScreen>()->report(std::nullopt);
    flow.host.settle();
    auto failed = flow.child<FailedCreateQuizViewController>();
    ASSERT_TRUE(failed);
    ASSERT_TRUE(sys::ui::testing::tap(*failed->tryAgainButton));
    flow.host.settle();
    ASSERT_TRUE(flow.child<GenerateScreen>());
    EXPECT_EQ(flow.generated, (std::vector<std::string>{"12", "12"}));

    auto quiz = flow.store.addQuiz({{}, {}});
    // The pointer child() returns lives to the end of this statement, so the screen and its
    // function outlast the call even if the coordinator replaces the screen meanwhile.
    flow.child<GenerateScreen>()->report(quiz);
    flow.host.settle();
    ASSERT_TRUE(flow.child<StartScreen>());
    flow.child<StartScreen>()->report(quiz);
    flow.host.settle();
    auto question = flow.child<QuizViewController>();
    ASSERT_TRUE(question);
    EXPECT_EQ(flow.coordinator->topView->progressLabel->text(), "1 / 2");

    for (int i = 0; i < 2; ++i) {
        // Each question takes a choice and two actions before the outcome is checked: after the
        // first round the progress reads 2 / 2, after the second the finish screen is up.
        question->selectAnswer(1);
        question->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
        question->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
        flow.host.settle();
        if (i == 0) {
            EXPECT_EQ(flow.coordinator->topView->progressLabel->text(), "2 / 2");
            EXPECT_EQ(flow.child<QuizViewController>(), question) << "the same screen goes on";
        }
    }
    ASSERT_TRUE(flow.child<QuizFinishViewController>());
    EXPECT_EQ(flow.coordinator->topView->stackView->arrangedSubviews().size(), 2u);

    // Leaving the finish screen asks nothing.
    flow.close();
    EXPECT_FALSE(flow.alert());
    EXPECT_TRUE(flow.left());
}

TEST(QuizCoordinator, ClosingARunningQuizAsksAndQuittingKeepsItUnfinished) {
    Flow flow;
    // No report has come yet, so the generation screen is still up and closing needs no answer.
    flow.start(Coordinator::Generate{category("3")});
    flow.close();
    EXPECT_FALSE(flow.alert()) << "generation leaves at once";
    EXPECT_TRUE(flow.left());

    // A second Flow brings its own window, store and clock, so the first half leaves nothing
    // behind in them.
    Flow resumed;
    auto quiz = resumed.store.addQuiz({{}, {}});
    resumed.start(Coordinator::Play{quiz});
    ASSERT_TRUE(resumed.child<QuizViewController>()) << "a stored quiz resumes on its question";
    resumed.close();
    ASSERT_TRUE(resumed.alert());
    EXPECT_TRUE(resumed.alert()->isQuit);
    ASSERT_TRUE(sys::ui::testing::tap(*resumed.alert()->negativeActionButton));
    resumed.host.settle();
    EXPECT_TRUE(resumed.left());
    EXPECT_FALSE(quiz.get(Quiz::finished));
}

TEST(QuizCoordinator, CountsEachStretchOfPlayOnce) {
    Flow flow;
    // The clock starts at 1000 and play begins at 1040, after 30 and 10 seconds that must not
    // count. Then 5 seconds up to the background, 3 after the return and 2 after the alert are
    // added, giving 5, 8 and 10.
    flow.start(Coordinator::Generate{category("5")});
    auto quiz = flow.store.addQuiz({{}, {}});
    flow.pass(30); // generation and the start screen are no play
    flow.child<GenerateScreen>()->report(quiz);
    flow.host.settle();
    flow.post(ApplicationNotification::didEnterBackground);
    EXPECT_EQ(quiz.get(Quiz::time), 0) << "outside play nothing counts";
    flow.pass(10);
    flow.child<StartScreen>()->report(quiz);
    flow.host.settle();

    flow.pass(5);
    flow.post(ApplicationNotification::didEnterBackground);
    EXPECT_EQ(quiz.get(Quiz::time), 5);
    flow.pass(100); // in the background
    // This comes at 1145, with the stretch from 1040 already added at 1045; counting from the old
    // start again would give 110.
    flow.post(ApplicationNotification::willTerminate);
    EXPECT_EQ(quiz.get(Quiz::time), 5) << "a stretch is added once; the background is no play";
    flow.post(ApplicationNotification::willEnterForeground);
    flow.pass(3);
    flow.close(); // the alert: the stretch so far is added before it shows
    EXPECT_EQ(quiz.get(Quiz::time), 8);
    flow.pass(50); // reading the alert
    // The positive button stays in the quiz, and counting resumes from this tap: the 50 seconds
    // spent on the alert are left out.
    ASSERT_TRUE(sys::ui::testing::tap(*flow.alert()->positiveActionButton));
    flow.host.settle();
    EXPECT_FALSE(flow.left());
    flow.pass(2);
    flow.post(ApplicationNotification::didEnterBackground);
    EXPECT_EQ(quiz.get(Quiz::time), 10);
}

} // namespace
} // namespace velmora
