// The help of a quiz question: what is asked of the answer service, the local page, the messages
// when the steps cannot come, one request at a time, and the count of help uses.
#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "Velmora/Solutions/LocalStepsContentView.hpp"
#include "Velmora/Solutions/WolframStepsContentView.hpp"
#include "Velmora/Solutions/tests/PendingSingle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using testing::QuestionSpec;
using testing::QuizDatabase;
using testing::QuizWindow;
using Steps = std::vector<SolutionStep>;

// One call of the steps closure, with its strings in argument order.
struct Request {
    std::string query, podTitle, podState;
};

// Puts a QuizHelpSteps on a pushed screen and gives it a closure that records what is asked and
// hands back a pending Single. A load therefore ends only when the test calls pending.succeed or
// pending.fail.
struct HelpHarness {
    explicit HelpHarness(bool online = true) {
        host.push(screen);
        overlay = make<View>();
        overlay->setHidden(true);
        banner = make<View>(Rect{{0, 760}, {375, 0}});
        screen->view()->addSubview(overlay);
        screen->view()->addSubview(banner);
        help = std::make_shared<QuizHelpSteps>(
            screen, overlay, banner,
            QuizHelpSteps::Environment{
                [this](std::string query, std::string podTitle, std::string podState) {
                    // Recorded when the Single is made, not when it is subscribed to, so a request
                    // can be counted here although no load ever starts.
                    requests.push_back({query, podTitle, podState});
                    return pending.single();
                },
                {[online] { return online; },
                 [](Steps steps) { return sys::rx::Single<Steps>::just(std::move(steps)); }}});
    }
    // Each call stores a new quiz with a single question; the type and message go into its help,
    // and the answers play no part.
    QuizQuestion question(const std::string& type, const std::string& message) {
        auto quiz = store.addQuiz({QuestionSpec{"list", {true, false}, {{type, message}}}});
        return quiz.get(Quiz::questions)[0];
    }
    std::shared_ptr<ViewController> presented() {
        return host.navigation->presentedViewController();
    }

    QuizWindow host;
    QuizDatabase store;
    std::shared_ptr<ViewController> screen = make<ViewController>();
    std::shared_ptr<View> overlay;
    std::shared_ptr<View> banner;
    testing::PendingSingle<Steps> pending;
    std::vector<Request> requests;
    // Declared last, so it is released before the requests and the pending Single that its closure
    // uses through the harness.
    std::shared_ptr<QuizHelpSteps> help;
};

TEST(QuizHelpSteps, AsksTheAnswerServiceWithTheTimesSignWrittenAsAStar) {
    EXPECT_EQ(QuizHelpSteps::stepsQuery("2×3×4"), "2*3*4");
    HelpHarness harness;
    ASSERT_TRUE(harness.help->show(harness.question("wolfram", "5×x = 10")));
    // The first load is still pending here, yet showing another question asks again.
    ASSERT_TRUE(harness.help->show(harness.question("wolfram", "7×6")));
    ASSERT_EQ(harness.requests.size(), 2u);
    EXPECT_EQ(harness.requests[0].query, "5*x = 10");
    EXPECT_EQ(harness.requests[0].podTitle, "Solution");
    EXPECT_EQ(harness.requests[0].podState, "Solution__Step-by-step solution");
    EXPECT_EQ(harness.requests[1].query, "7*6");
    // The title follows the problem: "5×x = 10" contains an x and asks for "Solution", while "7×6"
    // asks for "Result". The pod state repeats the title before its two underscores, so both
    // strings change together.
    EXPECT_EQ(harness.requests[1].podTitle, "Result") << "no x in the problem";
    EXPECT_EQ(harness.requests[1].podState, "Result__Step-by-step solution");
}

TEST(QuizHelpSteps, LoadsOnceAtATimeAndOpensTheStepsInASheet) {
    HelpHarness harness;
    ASSERT_TRUE(harness.help->show(harness.question("wolfram", "x + 1 = 2")));
    EXPECT_FALSE(harness.overlay->isHidden()) << "loading";
    auto presenter = harness.help->presenter;
    presenter->showSteps();
    // Subscriptions are counted rather than requests, because it is the subscription that starts a
    // load.
    EXPECT_EQ(harness.pending.subscriptions(), 1) << "a second request while loading does nothing";

    harness.pending.succeed({{"Subtract 1", "x=1", "x = 1"}, {"Done", "x=1", "x = 1"}});
    harness.host.settle();
    EXPECT_TRUE(harness.overlay->isHidden());
    auto sheet = std::dynamic_pointer_cast<PageSheetContainerController>(harness.presented());
    ASSERT_TRUE(sheet);
    auto card = std::dynamic_pointer_cast<WolframStepsContentView>(sheet->contentView);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->presenter->entities().size(), 3u) << "the text row and two steps";
}

TEST(QuizHelpSteps, TellsWhyNoStepsCameAndHidesTheOverlay) {
    HelpHarness offline(false);
    // True says that the question has help to show, not that steps arrived: it is returned offline
    // too.
    ASSERT_TRUE(offline.help->show(offline.question("wolfram", "x = 2")));
    EXPECT_TRUE(offline.requests.size() == 1 && offline.pending.subscriptions() == 0);
    // Nothing has settled the window since show, so the overlay must be hidden and the message in
    // place by the time show returns.
    EXPECT_TRUE(offline.overlay->isHidden());
    EXPECT_TRUE(sys::ui::testing::findViewWithText(
        offline.screen->view(), sys::Bundle::main().localizedString("internetNotConnectedMsg")));

    HelpHarness failing;
    ASSERT_TRUE(failing.help->show(failing.question("wolfram", "x = 3")));
    // The error's own text is not what the user reads; the screen must show the localized message.
    failing.pending.fail("status 500");
    failing.host.settle();
    EXPECT_TRUE(failing.overlay->isHidden());
    EXPECT_TRUE(sys::ui::testing::findViewWithText(
        failing.screen->view(), sys::Bundle::main().localizedString("stepsFailedMsg")));
    EXPECT_EQ(failing.help->presenter->entities().size(), 3u) << "collapsed again";
}

TEST(QuizHelpSteps, AnyOtherHelpOpensItsPageWithoutARequestAndNoHelpDoesNothing) {
    HelpHarness harness;
    ASSERT_TRUE(harness.help->show(harness.question("local", "<p>Add the numbers.</p>")));
    harness.host.settle();
    auto sheet = std::dynamic_pointer_cast<PageSheetContainerController>(harness.presented());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(std::dynamic_pointer_cast<LocalStepsContentView>(sheet->contentView));
    EXPECT_TRUE(harness.requests.empty());

    // The inner braces make one default QuestionSpec, a list question without help, so the quiz is
    // not empty and index 0 exists.
    auto bare = harness.store.addQuiz({{}}).get(Quiz::questions)[0];
    EXPECT_FALSE(harness.help->show(bare));
}

TEST(QuizHelpSteps, EveryHelpRequestOnTheQuestionScreenIsCounted) {
    QuizWindow host;
    QuizDatabase store;
    // Local help opens without the answer service, so the screen can keep its default help
    // environment.
    auto quiz = store.addQuiz({QuestionSpec{"list", {true, false}, {{"local", "<p>Hint</p>"}}}});
    auto screen = make<QuizViewController>(quiz, store.database);
    host.push(screen);
    auto help =
        sys::ui::testing::find<Button>(screen->view(), QuizActionsTableViewCell::helpIdentifier);
    ASSERT_TRUE(help && help->isEnabled());
    // Two rounds show that the count adds up instead of merely marking the help as used. The sheet
    // is dismissed after each tap so that the next tap reaches the button again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(sys::ui::testing::tap(*help));
        host.settle();
        host.navigation->dismiss(false);
        host.settle();
    }
    EXPECT_EQ(quiz.get(Quiz::questions)[0].get(QuizQuestion::helpUseCount), 2);
}

} // namespace
} // namespace velmora
